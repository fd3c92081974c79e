/*
 * Reads the rate and checks that it fits an int before narrowing it, so 3000000000 gives -1.
 */
#include "game/ui/PopupCreateRoom.h"

#include <climits>

#include "game/foundation/Common.h"

namespace game {

int PopupCreateRoom::GetRate() const
{
    if (!_rateInputField) return -1;
    auto value = Common::ParseInteger(_rateInputField->Text());
    if (!value || *value < INT_MIN || *value > INT_MAX) return -1;
    return static_cast<int>(*value);
}

}  // namespace game

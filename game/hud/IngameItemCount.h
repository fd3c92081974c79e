#pragma once
// The counters of the items the local tank has collected since it spawned, and the icon of
// the special weapon it holds.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameBase.h"
#include "game/foundation/ItemType.h"

namespace game {

class IngameItemCount : public Component {
public:
    enum class eExItem { ExAttackRocket = 0, ExAttackTwinRocket = 1, ExAttackTripleRocket = 2, ExAttackLaser = 3, ExAttackMine = 4, ExAttackBomb = 5, Max = 6 };

    Ref<engine::Text> _textLifeUp;
    Ref<engine::Text> _textLifeChargeUp;
    Ref<engine::Text> _textMoveSpeedUp;
    Ref<engine::Text> _textAttackPowerUp;
    Ref<engine::Text> _textAttackCountUp;
    Ref<engine::Text> _textAttackChargeUp;
    Ref<engine::Text> _textTurboTimeUp;
    Ref<engine::Text> _textTurboChargeUp;
    Ref<Image> _imageExItem;
    std::vector<SpriteRef> _exItemSprites;  // indexed by eExItem

    // What the local tank holds: how many of each stat item it collected since it spawned
    // (by ItemType, LifeUp to TurboChargeUp) and its special weapon.
    struct Holding {
        std::array<int, 8> counts{};
        ItemType exItem = ItemType::None;
    };
    // Template setting: the local tank's holding; none while there is no local tank.
    std::function<std::optional<Holding>()> _readMyTank;

    // The icon of a special weapon; any other type hides it.
    void ShowEx(ItemType type);

    void Update() override;
};

}  // namespace game

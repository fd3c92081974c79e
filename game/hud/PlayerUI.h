#pragma once
// The name plate over a tank: name, login id, rate and the life bar. The owning tank feeds it;
// the bar is green while the tank stands in the safe zone and red elsewhere.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameBase.h"
#include "game/ui/TextGradation.h"

namespace game {

class PlayerUI : public Component {
public:
    Ref<engine::Text> _playerName;
    Ref<engine::Text> _playerLoginID;
    Ref<engine::Text> _playerRate;
    Ref<Image> _gaugeImage;
    // Every name colouring under the plate, coloured by the rate.
    std::vector<Ref<TextGradation>> _gradations;

    void SetHPGaugeColor(Color color);
    void SetPlayerName(const std::string& playerName);
    void SetPlayerLoginID(const std::string& loginID);
    void SetPlayerRate(int16_t rate);

    void Awake() override;
};

// Keeps the plate facing the screen above its tank, pulled one unit towards the viewer.
class PlayerUITransformer : public Component {
public:
    Vector3 _offset;

    void LateUpdate() override;
};

}  // namespace game

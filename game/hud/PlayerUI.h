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
    // The member's connection dropped and its seat waits: the login line says so.
    void SetAway(bool away);
    static const char* const t_awayMark;

    void Awake() override;

private:
    void ShowLoginLine();
    std::string _loginID;
    bool _away = false;
};

// Keeps the plate facing the screen above its tank, pulled one unit towards the viewer. A
// plate in world space changes size on screen with its depth in front of the camera. Nearer
// than _fullSizeDistance it shrinks with the depth, so that it never looks larger than there;
// farther it grows with it, up to _farGrowth times its own scale, so that the names of tanks
// across the arena stay readable; nearer than _hideDistance (a tank right under the camera,
// or behind it) it is not drawn at all.
class PlayerUITransformer : public Component {
public:
    Vector3 _offset;
    float _fullSizeDistance = 0;  // 0: the plate keeps its scale
    float _farGrowth = 1;
    float _hideDistance = 0;  // 0: never hidden

    // The factor on the plate's own scale at a depth in front of the camera, 0 when hidden.
    float ScaleAtDistance(float distance) const;

    void Start() override;
    void LateUpdate() override;

private:
    Vector3 _fullScale{1, 1, 1};
};

}  // namespace game

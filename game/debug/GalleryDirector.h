#pragma once
// Runs the gallery scene: opens a message popup and a Yes/No popup, deflects both sticks
// through scripted touches, and feeds the gauges moving values.
#include "game/GameBase.h"
#include "game/hud/Gauge.h"

namespace game {

class GalleryDirector : public Component {
public:
    Ref<Gauge> lifeGauge;
    Ref<Gauge> lifeGaugeZenkaku;

    void Start() override;
    void Update() override;

private:
    Task Script();
};

}  // namespace game

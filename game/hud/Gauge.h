#pragma once
// A bar that grows along one direction with an optional number text. Its owner feeds it a
// value and a maximum; the bar and the text follow on the next frame.
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameBase.h"

namespace game {

class Gauge : public Component {
public:
    enum class TextType { Slash = 0, Simple = 1 };

    Ref<RectTransform> _gaugeBase;
    Ref<RectTransform> _gauge;
    Ref<engine::Text> _text;
    TextType _textType = TextType::Slash;
    bool _isZenkaku = false;
    bool _setYLength = false;
    Vector2 _startSize;
    float _maxParam = 0;
    float _param = 0;

    // Resizes background and bar along the bar's direction (needs both).
    virtual void SetGaugeLength(float baseLength, float gaugeLength);
    virtual void SetParam(float param, float maxParam);
    void Start() override;
    void Update() override;
    virtual void UpdateText();

    // The text a value and maximum show as (rounded, slash form, full-width digits).
    static std::string FormatText(float param, float maxParam, TextType type, bool zenkaku);
};

// A picture with a radial fill: the fill amount at start is the full mark.
class CircleGauge : public Gauge {
public:
    Ref<Image> _gaugeImage;
    float _circleStartSize = 1;

    void Start() override;
    void Update() override;
};

}  // namespace game

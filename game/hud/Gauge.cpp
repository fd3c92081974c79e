/*
 * Scales a bar's size, or a circle's fill amount, by value over maximum against the full mark read
 * at start. SetParam only stores the two numbers; Update applies them and then rewrites the text,
 * and both kinds of gauge share the stored pair and UpdateText. A maximum of zero leaves the
 * picture as it is, while the text still updates.
 */
#include "game/hud/Gauge.h"

#include <cmath>

#include "game/ui/StringWidthConverter.h"

namespace game {

namespace {
// Halves go to the even neighbour, as the engine rounding the numbers always did.
long RoundToInt(float v) { return std::lrint(v); }

float Length(Vector2 size, bool y) { return y ? size.y : size.x; }
}  // namespace

std::string Gauge::FormatText(float param, float maxParam, TextType type, bool zenkaku)
{
    std::string s = std::to_string(RoundToInt(param));
    if (type == TextType::Slash) s += "/" + std::to_string(RoundToInt(maxParam));
    return zenkaku ? StringWidthConverter::ConvertToFullWidthNum(s) : s;
}

void Gauge::SetParam(float param, float maxParam)
{
    _param = param;
    _maxParam = maxParam;
}

void Gauge::SetGaugeLength(float baseLength, float gaugeLength)
{
    RectTransform* base = _gaugeBase.Get();
    RectTransform* bar = _gauge.Get();
    if (!base || !bar) return;
    int axis = _setYLength ? 1 : 0;
    bar->SetSizeWithCurrentAnchors(axis, gaugeLength);
    // Read back after the resize, so that this length becomes the full mark Update works from:
    // with 200 here, 30 of 120 gives a bar of 50.
    _startSize = bar->Size();
    base->SetSizeWithCurrentAnchors(axis, baseLength);
}

void Gauge::Start()
{
    if (!_gauge) _gauge = GetComponent<RectTransform>();
    if (RectTransform* bar = _gauge.Get()) _startSize = bar->Size();
}

void Gauge::Update()
{
    RectTransform* bar = _gauge.Get();
    if (bar && _maxParam != 0) {
        float full = Length(_startSize, _setYLength);
        float target = _param / _maxParam * full;
        if (Length(bar->Size(), _setYLength) != target) bar->SetSizeWithCurrentAnchors(_setYLength ? 1 : 0, target);
    }
    UpdateText();
}

void Gauge::UpdateText()
{
    if (engine::Text* t = _text.Get()) t->text = FormatText(_param, _maxParam, _textType, _isZenkaku);
}

void CircleGauge::Start()
{
    if (!_gaugeImage) _gaugeImage = GetComponent<Image>();
    // The fill found at start counts as full: at 0.75, half the maximum fills 0.375.
    if (Image* img = _gaugeImage.Get()) _circleStartSize = img->fillAmount;
}

void CircleGauge::Update()
{
    Image* img = _gaugeImage.Get();
    if (img && _maxParam != 0) {
        float fill = _param / _maxParam * _circleStartSize;
        if (img->fillAmount != fill) img->fillAmount = fill;
    }
    UpdateText();
}

}  // namespace game

/*
 * Shows a number as a row of textured quads, one symbol each, that can pop in, stay for a set time
 * and then fade. Awake builds the quads once, StartNumber hands out pictures, positions and delays
 * and switches the object on, and Update goes through Init, Main and Out until it switches the
 * object off. Each slot has its own small state machine. A slot's position, scale and angle reach
 * its transform only in NumController::Update, so the outer Update calls it while showing and
 * while fading.
 */
#include "game/hud/DrawNumberSprite.h"

#include <cmath>
#include <string>

#include "engine/render/Camera.h"

namespace game {

void DrawNumberSprite::NumController::SetImageSprite(const engine::Sprite* sprite)
{
    if (!_image || !sprite) return;
    Material* m = _image->material.get();
    if (!m) return;
    m->mainTexture = sprite->owned;
    // The sprite's rectangle is in image space (top down); the material's offset counts up.
    m->mainTextureScale = {sprite->uv.width, sprite->uv.height};
    // A picture with y 0.25 and height 0.25 gets offset 0.5.
    m->mainTextureOffset = {sprite->uv.x, 1 - sprite->uv.y - sprite->uv.height};
}

void DrawNumberSprite::NumController::SetEnableDraw(bool enable)
{
    if (_trans) _trans->SetActive(enable);
}

void DrawNumberSprite::NumController::SetAlpha(float alpha)
{
    if (_image && _image->material) _image->material->color.a = alpha;
}

// Only records the request; the slot is switched on and reset by its next Update.
void DrawNumberSprite::NumController::AnimationStart(AnimationType type, Vector3 offsetPos, float popWaitTime)
{
    _animType = type;
    _state = State::Init;
    _offsetPos = offsetPos;
    _popWaitTime = popWaitTime;
}

void DrawNumberSprite::NumController::Update()
{
    const bool pops = _animType == AnimationType::Pop || _animType == AnimationType::RightPop;
    switch (_state) {
    case State::Idle: return;
    case State::Init:
        SetEnableDraw(true);
        _pos = _angle = Vector3{};
        _scale = {1, 1, 1};
        // A popping symbol starts edge-on.
        _angle.y = pops ? 90.0f : 0.0f;
        _state = State::Main;
        _step = 0;
        _timer = 0;
        // Brings back the alpha that an earlier fade-out left near zero.
        SetAlpha(1);
        [[fallthrough]];
    case State::Main:
        if (pops) UpdatePop();
        if (_trans) {
            Transform* t = _trans->GetTransform();
            t->SetLocalPosition(_pos + _offsetPos);
            t->SetLocalScale(_scale);
            t->SetLocalEulerAngles(_angle);
        }
        break;
    }
}

// Step 0 waits, step 1 animates and step 2 is finished, leaving the symbol at rest.
void DrawNumberSprite::NumController::UpdatePop()
{
    if (_step == 0) {
        _popWaitTime -= Time::DeltaTime();
        // While waiting, the quad keeps its 90 degree turn and so shows only its edge.
        if (_popWaitTime >= 0) return;
        _step = 1;
    }
    if (_step != 1) return;
    _timer += Time::DeltaTime();
    // The pop covers half a sine wave, theta from 0 to pi, in a third of a second. At 1/6 s theta
    // is pi/2, so the symbol is 2 units up, at scale 0.5 + 1.5 = 2 and turned about 26 degrees.
    const float theta = _timer * Mathf::PI * 3;
    const float s = std::sin(theta);
    _pos.y = 2 * s;
    const float scale = theta / Mathf::PI + 1.5f * s;
    _scale = {scale, scale, scale};
    _angle.y = (1 - std::sin(theta / 2)) * 90;
    // The last frame seldom lands exactly on pi, so the resting values are set outright.
    if (theta / Mathf::PI > 1) {
        _angle.y = 0;
        _pos.y = 0;
        _scale = {1, 1, 1};
        ++_step;
    }
}

std::vector<int> DrawNumberSprite::IntToArray(long long num)
{
    std::vector<int> digits;
    // Unsigned, so that the most negative number has a magnitude too.
    unsigned long long n = num < 0 ? 0ull - static_cast<unsigned long long>(num) : static_cast<unsigned long long>(num);
    // Least significant digit first: 123 gives 3, 2, 1. Testing at the end lets 0 still produce
    // one digit. The sign is lost here; StartNumber takes it from signType.
    do {
        digits.push_back(static_cast<int>(n % 10));
        n /= 10;
    } while (n > 0);
    return digits;
}

const engine::Sprite* DrawNumberSprite::Picture(NumType type) const
{
    size_t i = static_cast<size_t>(type);
    // For a missing picture the result is null, which SetImageSprite ignores, so the slot keeps
    // its former texture.
    return i < _numSprites.size() ? _numSprites[i].get() : nullptr;
}

void DrawNumberSprite::Awake()
{
    _numParams.clear();
    for (int i = 0; i <= _maxDigit; ++i) _numParams.push_back(std::make_unique<NumController>());
    for (int i = 0; i < _maxDigit; ++i) {
        GameObject* go = GameObject::Create("NUM_" + std::to_string(i), GetTransform());
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = engine::Primitives::Quad();
        // Each quad needs its own material, because picture and alpha are set per symbol through
        // it.
        r->material = std::make_shared<Material>();
        r->material->lit = false;
        r->material->transparent = true;
        r->castShadows = false;
        r->receiveShadows = false;
        _numParams[i]->SetTransform(go->GetTransform());
        _numParams[i]->SetSpriteRenderer(r);
        _numParams[i]->SetEnableDraw(false);
    }
    GetGameObject()->SetActive(false);
}

void DrawNumberSprite::StartNumber(long long num, AnimationType type, float drawTime, SignType signType)
{
    const std::vector<int> digits = IntToArray(num);
    const int n = static_cast<int>(digits.size());
    // Hides leftovers of a longer earlier number; slots in use come back on in their Init state.
    for (auto& c : _numParams) c->SetEnableDraw(false);
    const int count = n + (signType != SignType::None ? 1 : 0);
    // Centres the digits alone, starting at the right end: three digits of width 1 stand at 1, 0
    // and -1.
    float x = _oneNumWidth * (n - 1) * 0.5f;
    float wait = 0;
    // Symbols beyond the slots are dropped, and as the order runs from the lowest digit, the
    // leading ones go first.
    for (int i = 0; i < count && i < static_cast<int>(_numParams.size()); ++i) {
        NumController& c = *_numParams[i];
        // The slot past the last symbol has no object: nothing is drawn there.
        if (!c._trans) continue;
        const bool sign = signType != SignType::None && i == count - 1;
        if (sign && signType == SignType::Combo) {
            c.SetImageSprite(Picture(NumType::NUM_COMBO));
            // After three digits of width 1, x is -2; the combo picture is moved back from there
            // by its own width setting, while a plus or minus goes one further, to -3.
            x += static_cast<float>(_comboWidth);
        } else if (sign) {
            c.SetImageSprite(Picture(signType == SignType::Plus ? NumType::NUM_PLUS : NumType::NUM_MINUS));
            x -= _oneNumWidth;
        } else {
            c.SetImageSprite(Picture(static_cast<NumType>(digits[i])));
        }
        c.AnimationStart(type, {x, 0, 0}, wait);
        x -= _oneNumWidth;
        // Delays add up from the lowest digit, so the symbols pop one after another; with plain
        // Pop they all start together.
        if (type == AnimationType::RightPop) wait += t_rightPopInterval;
    }
    _drawTime = drawTime;
    _state = State::Init;
    GetGameObject()->SetActive(true);
}

void DrawNumberSprite::Update()
{
    if (_isBillborad)
        if (Camera* cam = Camera::Main()) GetTransform()->LookAt(cam->GetTransform()->Position());
    switch (_state) {
    case State::Init:
        _timer = 0;
        _state = State::Main;
        [[fallthrough]];
    case State::Main:
        for (auto& c : _numParams) c->Update();
        _drawTime -= Time::DeltaTime();
        // Tested after the slots have updated, so even a draw time of 0 shows the number for one
        // frame.
        if (_drawTime < 0) {
            _state = State::Out;
            _timer = 0;
        }
        break;
    case State::Out: {
        _timer += Time::DeltaTime();
        // The fade takes half a second: at 0.25 s k is 0.5, giving alpha 0.5 and a height of 1.
        const float k = 2 * _timer;
        if (k >= 1) {
            GetGameObject()->SetActive(false);
            break;
        }
        for (auto& c : _numParams) {
            c->SetLocalPosY(2 * k);
            c->SetAlpha(1 - k);
            c->Update();
        }
        break;
    }
    }
}

}  // namespace game

/*
 * Turns drags on two on-screen sticks into vectors that other code polls through static getters,
 * and turns button presses into named messages sent to registered objects. Start hooks the pointer
 * events; a drag passes through DragStick, which measures it in canvas units, moves the knob and
 * writes the vector, and a release zeroes both. The static getters and setters reach the single
 * instance through Instance() and return zero or do nothing when there is none. MainGameKeyInput
 * polls the keyboard every frame and calls the same handlers with made-up pointer positions, so
 * keys and touches share the vectors and delegates.
 */
#include "game/battle/MainGameInput.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace game {

// The result lies in the screen plane, x to the right and y up, so a caller that steers on the
// ground has to map y to forward itself.
Vector3 MainGameInput::GetMoveVec()
{
    MainGameInput* i = Instance();
    return i ? i->_moveVec : Vector3{};
}

Vector3 MainGameInput::GetMoveVecSub()
{
    MainGameInput* i = Instance();
    return i ? i->_moveVecSub : Vector3{};
}

void MainGameInput::SetFireButtonDelegate(GameObject* target, const std::string& method)
{
    if (MainGameInput* i = Instance()) {
        // Target and method are kept as a pair and used only when the button is pressed, so a
        // later registration replaces the earlier one.
        i->_fireButtonDelegateTarget = target;
        i->_fireButtonDelegate = method;
    }
}

void MainGameInput::SetJumpButtonDelegate(GameObject* target, const std::string& method)
{
    if (MainGameInput* i = Instance()) {
        i->_jumpButtonDelegateTarget = target;
        i->_jumpButtonDelegate = method;
    }
}

void MainGameInput::SetExAttackButtonDelegate(GameObject* target, const std::string& method)
{
    if (MainGameInput* i = Instance()) {
        i->_exAttackButtonDelegateTarget = target;
        i->_exAttackButtonDelegate = method;
    }
}

// Push and release have separate method names but one shared target, so registering either half
// also redirects the other half to the new object.
void MainGameInput::SetTurboButtonOnPushDelegate(GameObject* target, const std::string& method)
{
    if (MainGameInput* i = Instance()) {
        i->_turboButtonDelegateTarget = target;
        i->_turboButtonOnPushDelegate = method;
    }
}

void MainGameInput::SetTurboButtonOnReleaseDelegate(GameObject* target, const std::string& method)
{
    if (MainGameInput* i = Instance()) {
        i->_turboButtonDelegateTarget = target;
        i->_turboButtonOnReleaseDelegate = method;
    }
}

void MainGameInput::SetShowExAttackButton(bool active)
{
    MainGameInput* i = Instance();
    if (!i) return;
    // SetActive is called only on a real change, so callers may repeat the same value every frame.
    if (GameObject* b = i->_exAttackButton.Get(); b && b->ActiveSelf() != active) b->SetActive(active);
}

void MainGameInput::SetTurboGaugeParam(float current, float max)
{
    if (MainGameInput* i = Instance())
        if (Gauge* g = i->_turboGauge.Get()) g->SetParam(current, max);
}

void MainGameInput::SetAttackGaugeParam(float current, float max)
{
    if (MainGameInput* i = Instance())
        if (Gauge* g = i->_attackGauge.Get()) g->SetParam(current, max);
}

void MainGameInput::SetExAttackGaugeParam(float current, float max)
{
    if (MainGameInput* i = Instance())
        if (Gauge* g = i->_exAttackGauge.Get()) g->SetParam(current, max);
}

void MainGameInput::SetAttackCountParam(int count)
{
    if (MainGameInput* i = Instance())
        if (engine::Text* t = i->_attackCount.Get()) t->text = std::to_string(count);
}

Vector2 MainGameInput::GetCurrentTouchPos()
{
    MainGameInput* i = Instance();
    if (!i) return {};
    // The first touch takes priority; the mouse position stands in when no finger is down.
    Vector2 p = Input::TouchCount() > 0 ? Input::GetTouch(0).position : Input::MousePosition();
    return i->ConvertTouchPos(p);
}

void MainGameInput::Deliver(const Ref<GameObject>& target, const std::string& method)
{
    // The target is resolved at the moment of the press, and a button with no live target or no
    // method name does nothing.
    if (GameObject* go = target.Get(); go && !method.empty()) go->SendMessage(method);
}

void MainGameInput::OnPushFireButton() { Deliver(_fireButtonDelegateTarget, _fireButtonDelegate); }
void MainGameInput::OnPushJumpButton() { Deliver(_jumpButtonDelegateTarget, _jumpButtonDelegate); }
void MainGameInput::OnPushExAttackButton() { Deliver(_exAttackButtonDelegateTarget, _exAttackButtonDelegate); }
void MainGameInput::OnPushTurboButton() { Deliver(_turboButtonDelegateTarget, _turboButtonOnPushDelegate); }
void MainGameInput::OnReleaseTurboButton() { Deliver(_turboButtonDelegateTarget, _turboButtonOnReleaseDelegate); }

// Maps screen pixels to canvas units measured from the screen centre. On a 1920x1080 screen with a
// 1280x720 canvas, the pixel (1440, 540) gives (480 / 1920 * 1280, 0) = (320, 0).
Vector2 MainGameInput::ConvertTouchPos(Vector2 touchPos) const
{
    RectTransform* canvas = _canvasRect.Get();
    if (!canvas) return {};
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    if (w <= 0 || h <= 0) return {};
    Vector2 size = canvas->Size();
    return {(touchPos.x - w * 0.5f) / w * size.x, (touchPos.y - h * 0.5f) / h * size.y};
}

// Exact inverse of ConvertTouchPos: with the same sizes, canvas (320, 0) becomes 320 / 1280 * 1920
// + 960 = 1440 across and 540 up.
Vector2 MainGameInput::ConvertCanvasPos(Vector2 canvasPos) const
{
    RectTransform* canvas = _canvasRect.Get();
    if (!canvas) return {};
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    Vector2 size = canvas->Size();
    // Here the canvas size is the divisor, so it is the one that must not be zero.
    if (size.x == 0 || size.y == 0) return {};
    return {canvasPos.x / size.x * w + w * 0.5f, canvasPos.y / size.y * h + h * 0.5f};
}

namespace {
// One stick's drag: the knob follows up to its travel; the vector grows past the dead distance.
void DragStick(const MainGameInput& in, GameObject* knob, GameObject* base, Vector2 touch, bool horizontalOnly,
               float maxLength, float dead, Vector3& out)
{
    Vector2 t = in.ConvertTouchPos(touch);
    Vector3 bw = base->GetTransform()->Position();
    // The base's world position is passed in as screen pixels, so this relies on a canvas whose
    // world units are pixels.
    Vector2 b = in.ConvertTouchPos({bw.x, bw.y});
    Vector2 d = t - b;
    // The vertical part is dropped before the length is taken, so an up or down drag neither moves
    // the knob nor helps to leave the dead distance.
    if (horizontalOnly) d.y = 0;
    Vector2 n = d.Normalized();
    float m = d.Magnitude();
    Vector2 k = n * std::min(m, maxLength);
    // The knob is placed before the dead-distance test, so it follows the finger even while the
    // vector is still zero.
    knob->GetTransform()->SetLocalPosition({k.x, k.y, 0});
    if (m <= dead) {
        out = {};
        return;
    }
    // The dead distance is subtracted first, so output starts from zero instead of jumping. With a
    // limit of 128 and a dead distance of 24, a drag of 88 gives 64 / 128 = 0.5, and full output
    // needs 152.
    float l = std::min(m - dead, maxLength);
    Vector2 v = maxLength != 0 ? n * (l / maxLength) : n * l;
    out = {v.x, horizontalOnly ? 0.0f : v.y, 0};
}
}  // namespace

void MainGameInput::OnPointerDownMainStick(PointerEventData&) {}
void MainGameInput::OnPointerDownSubStick(PointerEventData&) {}

void MainGameInput::OnPointerDragMainStick(PointerEventData& e)
{
    GameObject* knob = _stick.Get();
    GameObject* base = _stickBG.Get();
    // Without a canvas both conversions return zero and each drag would read as centred, so the
    // vector is left as it was.
    if (!knob || !base || !_canvasRect) return;
    DragStick(*this, knob, base, e.position, false, _maxLength, _distanceToStartMove, _moveVec);
}

void MainGameInput::OnPointerDragSubStick(PointerEventData& e)
{
    GameObject* knob = _subStick.Get();
    GameObject* base = _subStickBG.Get();
    if (!knob || !base || !_canvasRect) return;
    DragStick(*this, knob, base, e.position, true, _maxLengthSub, _distanceToStartMoveSub, _moveVecSub);
}

void MainGameInput::OnPointerUpMainStick(PointerEventData&)
{
    // The vector keeps its last value between drags, so a release has to clear it or the movement
    // would go on.
    _moveVec = {};
    if (GameObject* knob = _stick.Get()) knob->GetTransform()->SetLocalPosition({0, 0, 0});
}

void MainGameInput::OnPointerUpSubStick(PointerEventData&)
{
    _moveVecSub = {};
    if (GameObject* knob = _subStick.Get()) knob->GetTransform()->SetLocalPosition({0, 0, 0});
}

void MainGameInput::Start()
{
    if (InputEventHandler* h = _inputHandler.Get()) {
        // The callbacks capture this as a bare pointer, so this component must stay alive for as
        // long as the handler can call them.
        h->_onPointerUp = [this](PointerEventData& e) { OnPointerUpMainStick(e); };
        h->_onPointerDown = [this](PointerEventData& e) { OnPointerDownMainStick(e); };
        h->_onPointerDrag = [this](PointerEventData& e) { OnPointerDragMainStick(e); };
    }
    if (InputEventHandler* h = _inputHandlerSub.Get()) {
        h->_onPointerUp = [this](PointerEventData& e) { OnPointerUpSubStick(e); };
        h->_onPointerDown = [this](PointerEventData& e) { OnPointerDownSubStick(e); };
        h->_onPointerDrag = [this](PointerEventData& e) { OnPointerDragSubStick(e); };
    }
}

void MainGameKeyInput::Update()
{
    MainGameInput* in = MainGameInput::Instance();
    if (!in) return;
    auto key = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); };
    // The offset is worked out in canvas units and converted back to pixels, because the drag
    // handlers expect a raw pointer position.
    auto stickAt = [&](GameObject* base, Vector2 dir, float reach) {
        // A finger held at the given canvas offset from the stick's centre.
        Vector3 bw = base->GetTransform()->Position();
        Vector2 b = in->ConvertTouchPos({bw.x, bw.y});
        PointerEventData e;
        e.position = in->ConvertCanvasPos(b + dir * reach);
        return e;
    };

    // Opposite keys cancel out, and the sum of zero then counts as no key held.
    Vector2 dir{0, 0};
    if (key(KeyCode::LeftArrow, KeyCode::A)) dir.x -= 1;
    if (key(KeyCode::RightArrow, KeyCode::D)) dir.x += 1;
    if (key(KeyCode::UpArrow, KeyCode::W)) dir.y += 1;
    if (key(KeyCode::DownArrow, KeyCode::S)) dir.y -= 1;
    if (GameObject* base = in->_stickBG.Get()) {
        if (dir.x != 0 || dir.y != 0) {
            // The reach is the dead distance plus the limit, 24 + 128 = 152 by default, the
            // shortest drag that gives a vector of length 1. Normalizing keeps diagonals at that
            // same reach.
            PointerEventData e = stickAt(base, dir.Normalized(), in->_distanceToStartMove + in->_maxLength);
            in->OnPointerDragMainStick(e);
            _mainHeld = true;
        } else if (_mainHeld) {
            // The release is sent once, on the frame the keys let go. Sending it on every idle
            // frame would wipe out a drag made by touch.
            PointerEventData e = stickAt(base, {}, 0);
            in->OnPointerUpMainStick(e);
            _mainHeld = false;
        }
    }

    float sub = (Input::GetKey(KeyCode::E) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::Q) ? 1.0f : 0.0f);
    if (GameObject* base = in->_subStickBG.Get()) {
        if (sub != 0) {
            PointerEventData e = stickAt(base, {sub, 0}, in->_distanceToStartMoveSub + in->_maxLengthSub);
            in->OnPointerDragSubStick(e);
            _subHeld = true;
        } else if (_subHeld) {
            PointerEventData e = stickAt(base, {}, 0);
            in->OnPointerUpSubStick(e);
            _subHeld = false;
        }
    }

    if (Input::GetKeyDown(KeyCode::Space)) in->OnPushJumpButton();
    if (Input::GetKeyDown(KeyCode::J)) in->OnPushFireButton();
    // The special button exists only while it is shown.
    if (Input::GetKeyDown(KeyCode::K)) {
        GameObject* ex = in->_exAttackButton.Get();
        // The key follows the button's visibility, but still works when no button object is
        // assigned.
        if (!ex || ex->ActiveInHierarchy()) in->OnPushExAttackButton();
    }
    bool turbo = key(KeyCode::LeftShift, KeyCode::RightShift);
    // Turbo reacts to changes of the held state, so holding one Shift while tapping the other
    // sends nothing more.
    if (turbo && !_turboHeld) in->OnPushTurboButton();
    if (!turbo && _turboHeld) in->OnReleaseTurboButton();
    _turboHeld = turbo;
}

}  // namespace game

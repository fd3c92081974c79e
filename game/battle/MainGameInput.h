#pragma once
// The battle screen's touch controls: a main stick that steers, a horizontal sub stick that
// turns the camera, four buttons that call a method by name on the object that registered
// for them, and the gauges and shot count beside the buttons.
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/InputEventHandler.h"
#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/hud/Gauge.h"

namespace game {

class MainGameInput : public SingletonMonoBehaviour<MainGameInput> {
public:
    Ref<RectTransform> _canvasRect;
    Ref<GameObject> _stickBG;
    Ref<GameObject> _stick;
    Ref<GameObject> _subStickBG;
    Ref<GameObject> _subStick;
    Ref<InputEventHandler> _inputHandler;
    Ref<InputEventHandler> _inputHandlerSub;
    Ref<Gauge> _turboGauge;
    Ref<Gauge> _attackGauge;
    Ref<Gauge> _exAttackGauge;
    Ref<engine::Text> _attackCount;
    Ref<GameObject> _exAttackButton;
    Vector3 _moveVec;
    Vector3 _moveVecSub;
    float _maxLength = 128;
    float _distanceToStartMove = 24;
    float _maxLengthSub = 120;
    float _distanceToStartMoveSub = 0;
    std::string _fireButtonDelegate;
    Ref<GameObject> _fireButtonDelegateTarget;
    std::string _jumpButtonDelegate;
    Ref<GameObject> _jumpButtonDelegateTarget;
    std::string _exAttackButtonDelegate;
    Ref<GameObject> _exAttackButtonDelegateTarget;
    std::string _turboButtonOnPushDelegate;
    std::string _turboButtonOnReleaseDelegate;
    Ref<GameObject> _turboButtonDelegateTarget;

    static Vector3 GetMoveVec();
    static Vector3 GetMoveVecSub();
    static void SetFireButtonDelegate(GameObject* target, const std::string& method);
    static void SetJumpButtonDelegate(GameObject* target, const std::string& method);
    static void SetExAttackButtonDelegate(GameObject* target, const std::string& method);
    static void SetTurboButtonOnPushDelegate(GameObject* target, const std::string& method);
    static void SetTurboButtonOnReleaseDelegate(GameObject* target, const std::string& method);
    static void SetShowExAttackButton(bool active);
    static void SetTurboGaugeParam(float current, float max);
    static void SetAttackGaugeParam(float current, float max);
    static void SetExAttackGaugeParam(float current, float max);
    static void SetAttackCountParam(int count);
    static Vector2 GetCurrentTouchPos();

    void OnPushFireButton();
    void OnPushJumpButton();
    void OnPushExAttackButton();
    void OnPushTurboButton();
    void OnReleaseTurboButton();

    void OnPointerDownMainStick(PointerEventData& e);
    void OnPointerDragMainStick(PointerEventData& e);
    void OnPointerUpMainStick(PointerEventData& e);
    void OnPointerDownSubStick(PointerEventData& e);
    void OnPointerDragSubStick(PointerEventData& e);
    void OnPointerUpSubStick(PointerEventData& e);

    Vector2 ConvertTouchPos(Vector2 touchPos) const;
    // Canvas units back to screen pixels (what the keys drive the sticks with).
    Vector2 ConvertCanvasPos(Vector2 canvasPos) const;

    void Start() override;

private:
    static void Deliver(const Ref<GameObject>& target, const std::string& method);
};

// On a desktop, keys drive the same sticks and buttons: arrows or WASD the main stick, Q/E
// the sub stick, Space jump, J fire, K special, Shift turbo. Keys act as a finger held at
// full deflection; a touch on a stick wins while no key for it is down.
class MainGameKeyInput : public Component {
public:
    void Update() override;

private:
    bool _mainHeld = false;
    bool _subHeld = false;
    bool _turboHeld = false;
};

}  // namespace game

/*
 * Runs a dialog as a small state machine that Update advances each frame. Pop stores the text,
 * buttons and callbacks and starts the wait; opening, the main phase, closing and destruction
 * follow in that order. Button handlers meet in Push, which records the result, starts the closing
 * and then runs the matching callback.
 */
#include "game/ui/Popup.h"

#include "engine/ui/Selectable.h"
#include "game/audio/SoundManager.h"

namespace game {

// Only arms the dialog: nothing becomes visible until Update has used up the wait. Calling it
// again replaces the callbacks and restarts the wait.
void Popup::Pop(const std::string& text, PopButtonType type, float popWaitTime, PopupDelegate onPushOKDelegate,
                PopupDelegate onPushYesDelegate, PopupDelegate onPushNoDelegate)
{
    SoundManager::PlaySE(SoundManager::SE_Type::PopOpen, 1);
    _currentPopButtonType = type;
    _onPushOKDelegate = std::move(onPushOKDelegate);
    _onPushYesDelegate = std::move(onPushYesDelegate);
    _onPushNoDelegate = std::move(onPushNoDelegate);
    if (_popupText && _popupBase) _popupText->text = text;
    SetButtonActive(type);
    _waitTime = popWaitTime;
    _currentMode = PopMode::PopWait;
}

void Popup::Start()
{
    _animController = GetGameObject()->GetComponentInChildren<PopupAnimationController>();
    // The template's buttons call the (possibly overridden) handlers.
    auto wire = [this](const Ref<GameObject>& button, void (Popup::*handler)()) {
        if (GameObject* go = button.Get())
            if (auto* b = go->GetComponent<Button>()) b->onClick.AddListener([this, handler] { (this->*handler)(); });
    };
    wire(_buttonOK, &Popup::ButtonPushOK);
    wire(_buttonYES, &Popup::ButtonPushYES);
    wire(_buttonNO, &Popup::ButtonPushNO);
    // Hides the base and the ray block but leaves the mode alone, so a Pop made before Start still
    // opens.
    SetPopupActive(false);
}

void Popup::Update()
{
    PopupAnimationController* anim = _animController.Get();
    switch (_currentMode) {
    case PopMode::None: break;
    case PopMode::PopWait:
        _waitTime -= Time::DeltaTime();
        // The test is strict, so a wait of 0 opens on the first Update with a delta time above
        // zero.
        if (_waitTime < 0) {
            SetPopupActive(true);
            if (anim) anim->SetAnimation(PopupAnimationController::AnimType::PopupOpen);
            _currentMode = PopMode::OpenWait;
        }
        break;
    case PopMode::OpenWait:
        // Without a controller there is nothing to wait for.
        if (!anim || anim->IsEndAnimation()) _currentMode = PopMode::Main;
        break;
    case PopMode::Main: UpdateMain(); break;
    case PopMode::CloseWait:
        if (!anim || anim->IsEndAnimation()) _currentMode = PopMode::End;
        break;
    // Reached one Update after the closing animation ends, so other code can still read the result
    // during that frame.
    case PopMode::End: Object::Destroy(GetGameObject()); break;
    }
}

// Has no mode check and runs no callback, so the caller learns the outcome from GetResult: No for
// a yes/no dialog, OK otherwise.
void Popup::ForceClose()
{
    _currentResult = _currentPopButtonType == PopButtonType::YesNo ? PopResult::No : PopResult::OK;
    ClosePop(false);
}

void Popup::SetButtonName(PopResult buttonType, const std::string& setText)
{
    // Any value other than OK or Yes falls through to the no button.
    const Ref<GameObject>& b = buttonType == PopResult::OK ? _buttonOK : buttonType == PopResult::Yes ? _buttonYES : _buttonNO;
    if (GameObject* go = b.Get())
        if (auto* t = go->GetComponentInChildren<engine::Text>(true)) t->text = setText;
}

void Popup::SetButtonActive(PopButtonType type)
{
    // Everything is switched off first, so changing the type leaves no button of the previous one
    // showing.
    for (const Ref<GameObject>* b : {&_buttonOK, &_buttonYES, &_buttonNO})
        if (GameObject* go = b->Get()) go->SetActive(false);
    if (type == PopButtonType::YesNo) {
        if (GameObject* go = _buttonYES.Get()) go->SetActive(true);
        if (GameObject* go = _buttonNO.Get()) go->SetActive(true);
    } else if (GameObject* go = _buttonOK.Get()) {
        go->SetActive(true);
    }
}

void Popup::SetPopupActive(bool active)
{
    if (GameObject* go = _popupBase.Get()) go->SetActive(active);
    if (GameObject* go = _rayBlock.Get()) go->SetActive(active);
}

void Popup::ClosePop(bool playSe)
{
    if (playSe) SoundManager::PlaySE(SoundManager::SE_Type::PopClose, 1);
    // Without a controller the mode still changes, and Update then moves straight on to End.
    if (PopupAnimationController* anim = _animController.Get())
        anim->SetAnimation(PopupAnimationController::AnimType::PopupClose);
    _currentMode = PopMode::CloseWait;
}

void Popup::Push(PopResult result, const PopupDelegate& callback)
{
    // Pushes count only in the main phase, which drops those made during the animations and a
    // second push after the first, so a callback runs at most once per opening.
    if (_currentMode != PopMode::Main) return;
    _currentResult = result;
    SoundManager::PlaySE(SoundManager::SE_Type::Select, 1);
    // Closing comes before the callback, so IsClose and GetResult already give the final state
    // inside it. The select sound has just played, hence no closing sound.
    ClosePop(false);
    // A copy: the callback may open another popup or drop this one's callbacks.
    if (PopupDelegate cb = callback) cb();
}

void Popup::ButtonPushOK() { Push(PopResult::OK, _onPushOKDelegate); }
void Popup::ButtonPushYES() { Push(PopResult::Yes, _onPushYesDelegate); }
void Popup::ButtonPushNO() { Push(PopResult::No, _onPushNoDelegate); }

}  // namespace game

/*
 * Cross-fades the animator between two states and counts the time since the last request, which
 * IsEndAnimation compares with the current state's length.
 */
#include "game/ui/PopupAnimationController.h"

namespace game {

bool PopupAnimationController::CheckAnimator()
{
    if (!_animator) _animator = GetGameObject()->GetComponentInChildren<Animator>();
    return static_cast<bool>(_animator);
}

void PopupAnimationController::SetAnimation(AnimType type)
{
    if (!CheckAnimator()) return;
    _animator->CrossFade(type == AnimType::PopupOpen ? "PopupOpen" : "PopupClose", 0.3f, 0);
    // Restarting the count keeps time from an earlier state from ending this one early.
    _currentAnimPlayTime = 0;
}

bool PopupAnimationController::IsEndAnimation()
{
    if (!CheckAnimator()) return true;
    return _animator->GetCurrentAnimatorStateInfo(0).length <= _currentAnimPlayTime;
}

void PopupAnimationController::Update() { _currentAnimPlayTime += Time::DeltaTime(); }

}  // namespace game

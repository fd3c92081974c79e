#pragma once
// Plays a popup's opening and closing states on its animator and tells when the one
// started last has run its length. Without an animator every animation ends at once.
#include "engine/anim/Animator.h"
#include "game/GameBase.h"

namespace game {

class PopupAnimationController : public Component {
public:
    enum class AnimType { PopupOpen = 0, PopupClose = 1 };

    Ref<Animator> _animator;
    float _currentAnimPlayTime = 0;

    bool CheckAnimator();
    void SetAnimation(AnimType type);
    bool IsEndAnimation();
    void Update() override;
};

}  // namespace game

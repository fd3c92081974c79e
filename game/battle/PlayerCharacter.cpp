#include "game/battle/PlayerCharacter.h"

#include "engine/anim/Animation.h"
#include "engine/core/Registry.h"
#include "game/foundation/Common.h"

namespace game {

void PlayerCharacter::CreateCharacter(eCharacterType type)
{
    int i = static_cast<int>(type);
    GameObject* parent = _characterParent.Get();
    if (!parent || !Common::CheckList(&_characterPrefabs, i)) return;
    GameObject* model = ObjectTemplates::Instantiate(_characterPrefabs[i], parent->GetTransform());
    if (!model) return;
    Common::SetParent3D(model->GetTransform(), parent->GetTransform());
    _animation = model->GetComponentInChildren<engine::Animation>(true);
}

void PlayerCharacter::ChangeAnimation(const std::string& name, bool isForce)
{
    engine::Animation* anim = _animation.Get();
    if (!anim) return;
    // A clip that is already playing is left running unless forced, so repeated requests for the
    // same name do not restart it.
    if (!anim->IsPlaying(name)) {
        anim->CrossFade(name, 0.1f);
        _currentAnimation = name;
    } else if (isForce) {
        anim->Stop();
        anim->Play(name);
    }
}

}  // namespace game

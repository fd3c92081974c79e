/*
 * Holds the fixed list of playable cats and shows the chosen one on its holder. The static lookups
 * share one bounds-checked fetch, and its callers turn a null result into their own fallback. On
 * an instance, building the model comes first because it finds the animation component; without
 * that component a clip change does nothing.
 */
#include "game/battle/PlayerCharacter.h"

#include "engine/anim/Animation.h"
#include "engine/core/Registry.h"
#include "game/foundation/Common.h"

namespace game {

using Terms = PlayerCharacterInfo::eReleaseTerms;

const std::array<PlayerCharacterInfo, 5> PlayerCharacter::t_characterInfomations = {{
    {"しろねこ", Terms::Wincount, 0},
    {"くろねこ", Terms::Wincount, 20},
    {"あかねこ", Terms::Wincount, 100},
    {"みどりねこ", Terms::Wincount, 300},
    {"あおねこ", Terms::Wincount, 600},
}};

const PlayerCharacterInfo* PlayerCharacter::GetCharacterInfo(eCharacterType type)
{
    int i = static_cast<int>(type);
    return Common::CheckArrayLength(static_cast<int>(t_characterInfomations.size()), i) ? &t_characterInfomations[i]
                                                                                         : nullptr;
}

std::string PlayerCharacter::GetCharacterName(eCharacterType type)
{
    const PlayerCharacterInfo* info = GetCharacterInfo(type);
    return info ? info->Name : "？？？";
}

bool PlayerCharacter::IsRelease(eCharacterType type, uint32_t winCount)
{
    const PlayerCharacterInfo* info = GetCharacterInfo(type);
    if (!info || info->Terms == Terms::Credit) return true;
    // The requirement is inclusive: the second cat stays locked at 19 wins and opens at 20. The
    // cast means table entries must not be negative, or they would become huge requirements.
    return winCount >= static_cast<uint32_t>(info->ReleaseParam);
}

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

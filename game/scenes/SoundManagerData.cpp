#include "engine/core/Registry.h"
#include "game/GameBase.h"
#include "game/assets/SoundAssets.h"
#include "game/audio/SoundManager.h"
#include "game/scenes/SoundManagerData.h"

namespace game {

void RegisterSoundManagerTemplate()
{
    static_assert(kSoundEffectCount == static_cast<int>(SoundManager::SE_Type::Max));
    static_assert(kMusicCount == static_cast<int>(SoundManager::BGM_Type::Max));
    ObjectTemplates::Register("SoundManager", [](Transform* parent) {
        GameObject* go = GameObject::Create("SoundManager", parent);
        go->AddComponentWith<SoundManager>([](SoundManager& m) {
            m.m_AudioClipSE = SoundEffectClips();
            m.m_MakeBGM = [](SoundManager::BGM_Type t) { return MakeMusic(static_cast<int>(t)); };
        });
        return go;
    });
}

}  // namespace game

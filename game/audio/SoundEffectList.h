#pragma once
// Every sound effect once, in the order of SoundManager::SE_Type: X(Name) for each. The enum,
// the clips' names and the recipes that synthesize them (assets/SoundEffects.cpp, one
// function Make<Name> each) all come from this list, so they cannot drift apart. The enum
// lives here, without the sound manager, so a header can name an effect cheaply.
#define POMTARO_SOUND_EFFECTS(X) \
    X(PopOpen)                   \
    X(PopClose)                  \
    X(Select)                    \
    X(NekoShot)                  \
    X(NekoJump)                  \
    X(Login)                     \
    X(JumpNya)                   \
    X(DeadFuga)                  \
    X(DeadBomb)                  \
    X(Move)                      \
    X(MoveTurbo)                 \
    X(Damage)                    \
    X(ItemGet)                   \
    X(MineTrigger)               \
    X(LaserShot)                 \
    X(RocketShot)                \
    X(MineSet)                   \
    X(RecieveChat)               \
    X(ButtonNG)                  \
    X(BoxHit)                    \
    X(BoxBreak)                  \
    X(ShotBreak)

namespace game {

enum class SoundEffect {
#define POMTARO_SE_TYPE(name) name,
    POMTARO_SOUND_EFFECTS(POMTARO_SE_TYPE)
#undef POMTARO_SE_TYPE
    Max,
};

}  // namespace game

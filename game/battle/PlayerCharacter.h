#pragma once
// The cat in the tank: the table of the five cats and what unlocks them, and the component
// on the character holder that builds the chosen cat's model and plays its clips.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameBase.h"

namespace engine {
class Animation;
}

namespace game {

class PlayerCharacterInfo {
public:
    enum class eReleaseTerms { Wincount = 0, Credit = 1 };

    std::string Name;
    eReleaseTerms Terms = eReleaseTerms::Wincount;
    int ReleaseParam = 0;  // wins needed
};

class PlayerCharacter : public Component {
public:
    enum class eCharacterType {
        SenshaSironeko = 0,
        SenshaKuroneko = 1,
        SenshaAkaneko = 2,
        SenshaMidorineko = 3,
        SenshaAoneko = 4,
        Max = 5,
    };

    static const std::array<PlayerCharacterInfo, 5> t_characterInfomations;

    // Model templates by character type, and where the model goes.
    std::vector<std::string> _characterPrefabs;
    Ref<GameObject> _characterParent;
    Ref<engine::Animation> _animation;
    std::string _currentAnimation;

    // None outside the table.
    static const PlayerCharacterInfo* GetCharacterInfo(eCharacterType type);
    static std::string GetCharacterName(eCharacterType type);
    // True without a record, for credit terms, or once the wins reach the requirement.
    static bool IsRelease(eCharacterType type, uint32_t winCount);

    void CreateCharacter(eCharacterType type);
    void ChangeAnimation(const std::string& name, bool isForce);
};

}  // namespace game

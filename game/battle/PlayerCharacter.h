#pragma once
// The cat in the tank: the component on the character holder that builds the chosen cat's
// model and plays its clips. The table of the five cats is CharacterTable's, named here too.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameBase.h"
#include "game/foundation/CharacterTable.h"

namespace engine {
class Animation;
}

namespace game {

class PlayerCharacter : public Component {
public:
    using eCharacterType = CharacterType;

    static constexpr const std::array<PlayerCharacterInfo, 5>& t_characterInfomations =
        CharacterTable::t_characterInfomations;

    // Model templates by character type, and where the model goes.
    std::vector<std::string> _characterPrefabs;
    Ref<GameObject> _characterParent;
    Ref<engine::Animation> _animation;
    std::string _currentAnimation;

    static const PlayerCharacterInfo* GetCharacterInfo(eCharacterType type) { return CharacterTable::GetCharacterInfo(type); }
    static std::string GetCharacterName(eCharacterType type) { return CharacterTable::GetCharacterName(type); }
    static bool IsRelease(eCharacterType type, uint32_t winCount) { return CharacterTable::IsRelease(type, winCount); }

    void CreateCharacter(eCharacterType type);
    void ChangeAnimation(const std::string& name, bool isForce);
};

}  // namespace game

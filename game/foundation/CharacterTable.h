#pragma once
// The five cats a tank can carry and what unlocks each. The battle's PlayerCharacter builds
// them (and names them PlayerCharacter::eCharacterType); the character popup lists them.
#include <array>
#include <cstdint>
#include <string>

namespace game {

enum class CharacterType {
    SenshaSironeko = 0,
    SenshaKuroneko = 1,
    SenshaAkaneko = 2,
    SenshaMidorineko = 3,
    SenshaAoneko = 4,
    Max = 5,
};

class PlayerCharacterInfo {
public:
    enum class eReleaseTerms { Wincount = 0, Credit = 1 };

    std::string Name;
    eReleaseTerms Terms = eReleaseTerms::Wincount;
    int ReleaseParam = 0;  // wins needed
};

namespace CharacterTable {

extern const std::array<PlayerCharacterInfo, 5> t_characterInfomations;

// None outside the table.
const PlayerCharacterInfo* GetCharacterInfo(CharacterType type);
std::string GetCharacterName(CharacterType type);
// True without a record, for credit terms, or once the wins reach the requirement.
bool IsRelease(CharacterType type, uint32_t winCount);

}  // namespace CharacterTable

}  // namespace game

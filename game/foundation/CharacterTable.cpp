#include "game/foundation/CharacterTable.h"

#include "game/foundation/Common.h"

namespace game::CharacterTable {

using Terms = PlayerCharacterInfo::eReleaseTerms;

const std::array<PlayerCharacterInfo, 5> t_characterInfomations = {{
    {"しろねこ", Terms::Wincount, 0},
    {"くろねこ", Terms::Wincount, 20},
    {"あかねこ", Terms::Wincount, 100},
    {"みどりねこ", Terms::Wincount, 300},
    {"あおねこ", Terms::Wincount, 600},
}};

const PlayerCharacterInfo* GetCharacterInfo(CharacterType type)
{
    int i = static_cast<int>(type);
    return Common::CheckArrayLength(static_cast<int>(t_characterInfomations.size()), i) ? &t_characterInfomations[i]
                                                                                         : nullptr;
}

std::string GetCharacterName(CharacterType type)
{
    const PlayerCharacterInfo* info = GetCharacterInfo(type);
    return info ? info->Name : "？？？";
}

bool IsRelease(CharacterType type, uint32_t winCount)
{
    const PlayerCharacterInfo* info = GetCharacterInfo(type);
    if (!info || info->Terms == Terms::Credit) return true;
    return winCount >= static_cast<uint32_t>(info->ReleaseParam);
}

}  // namespace game::CharacterTable

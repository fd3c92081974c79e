#pragma once
// One row of the item table: what the item is called, how rare it is, what the local
// player is told on picking it up, and how many of it a tank can hold.
#include <string>

namespace game {

class ItemInfo {
public:
    enum class eRare { Common = 0, Rare = 1 };

    ItemInfo(std::string name, eRare rare, std::string notificationStr, int maxEffectNum)
        : Name(std::move(name)), Rare(rare), NotificationStr(std::move(notificationStr)), MaxEffectNum(maxEffectNum)
    {
    }

    std::string Name;
    eRare Rare;
    std::string NotificationStr;
    int MaxEffectNum;
};

}  // namespace game

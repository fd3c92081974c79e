#include "game/battle/PlayerItems.h"

#include "engine/core/Random.h"
#include "game/battle/ItemManager.h"
#include "game/foundation/ListExtension.h"

namespace game {

void PlayerItems::Add(ItemType type)
{
    if (AtCap(type) || !ItemManager::IsValidType(int(type))) return;
    _picked.push_back(type);
    ++_counts[static_cast<size_t>(type)];
}

bool PlayerItems::AtCap(ItemType type) const { return Count(type) >= ItemManager::GetItemMaxEffectNum(type); }

int PlayerItems::Count(ItemType type) const
{
    int i = static_cast<int>(type);
    return ItemManager::IsValidType(i) ? _counts[static_cast<size_t>(i)] : 0;
}

std::vector<ItemType> PlayerItems::Drops(size_t max) const
{
    std::vector<ItemType> kept;
    for (ItemType type : _picked)
        if (engine::Random::Value01() > 0.5f) kept.push_back(type);
    ListExtension::Shuffle(kept);
    if (kept.size() > max) kept.resize(max);
    return kept;
}

void PlayerItems::Clear()
{
    _picked.clear();
    _counts.fill(0);
    _exItem = ItemType::None;
}

}  // namespace game

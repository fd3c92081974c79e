#pragma once
// What a tank has picked up since it spawned: the stat items one by one (each kind counted up
// to its item's maximum effect count) and the special weapon it holds. Plain values with no
// scene behind them; the Player holds one, applies the stats and drops the items when it dies.
#include <array>
#include <cstddef>
#include <vector>

#include "game/foundation/ItemType.h"

namespace game {

class PlayerItems {
public:
    // One more pickup of type; nothing for an unknown type or one at its cap.
    void Add(ItemType type);
    // 0 for an unknown type.
    int Count(ItemType type) const;
    bool AtCap(ItemType type) const;

    ItemType ExItem() const { return _exItem; }
    void SetExItem(ItemType type) { _exItem = type; }

    // What the tank leaves where it dies: each pickup kept at even odds, shuffled, at most max.
    std::vector<ItemType> Drops(size_t max) const;
    // Back to nothing, as at a spawn.
    void Clear();

private:
    std::vector<ItemType> _picked;
    std::array<int, static_cast<size_t>(ItemType::Max)> _counts{};
    ItemType _exItem = ItemType::None;
};

}  // namespace game

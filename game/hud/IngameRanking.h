#pragma once
// The room's live kill ranking: the five best by kills since their last spawn, equal counts
// sharing a place, and the local player's own line below.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/GameBase.h"

namespace game {

class Player;

class IngameRanking : public Component {
public:
    static constexpr int t_slotCount = 16;  // a room's capacity
    static constexpr int t_shownLines = 5;

    // The local player's place the last time it was among the lines shown.
    static inline thread_local int t_currentMyRank = 0;

    Ref<engine::Text> _text;
    std::string _strBuilder;
    std::array<Ref<Player>, t_slotCount> _arrPlayer;

    static int GetCurrentMyRank() { return t_currentMyRank; }

    // One line as the ranking prints it: place, kills and name.
    struct Line {
        int kills;
        std::string label;  // name@login
        bool mine;
    };
    // The text for these players (in registry order) and the local player's line; updates
    // t_currentMyRank when the local player is shown.
    static std::string BuildText(std::vector<Line> lines, const Line* me);

    // A player as the ranking reads it.
    struct Standing {
        Ref<Player> player;
        int kills;
        std::string label;  // name@login
    };
    // Template settings: the room's players in registry order, and the local player (none
    // without one).
    std::function<std::vector<Standing>()> _readPlayers;
    std::function<std::optional<Standing>()> _readMyPlayer;

    void Awake() override;
    void Update() override;
};

}  // namespace game

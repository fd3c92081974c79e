#include "game/hud/IngameRanking.h"

#include <optional>


namespace game {

namespace {
// A string already at the width or longer comes back whole, so a large number is never cut; 12
// padded left to 4 gets two spaces in front.
std::string PadRight(std::string s, size_t width) { return s.size() < width ? s + std::string(width - s.size(), ' ') : s; }
std::string PadLeft(std::string s, size_t width) { return s.size() < width ? std::string(width - s.size(), ' ') + s : s; }
}  // namespace

void IngameRanking::Awake()
{
    // The rank is static and outlives the component, so a new ranking has to clear the place left
    // by the last one.
    t_currentMyRank = 0;
    _strBuilder.reserve(1024);
}

std::string IngameRanking::BuildText(std::vector<Line> lines, const Line* me)
{
    // A plain exchange sort: a slot swaps with any later one that has more kills.
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (lines[i].kills < lines[j].kills) std::swap(lines[i], lines[j]);
    std::string out;
    int place = 0, previous = 0;
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(t_shownLines); ++i) {
        const Line& l = lines[i];
        // Equal kills share a place and the next lower count takes the following number without a
        // gap: 7, 7, 5, 3 gives places 1, 1, 2, 3.
        if (i == 0 || l.kills != previous) ++place;
        previous = l.kills;
        out += "#" + PadRight(std::to_string(place), 3) + PadLeft(std::to_string(l.kills), 4) + "KILL " + l.label + "\n";
        if (l.mine) t_currentMyRank = place;
    }
    if (me) out += "YOU " + PadLeft(std::to_string(me->kills), 4) + "KILL " + me->label;
    return out;
}

void IngameRanking::Update()
{
    if (!_text) return;
    _arrPlayer = {};
    const std::vector<Standing> players = _readPlayers ? _readPlayers() : std::vector<Standing>{};
    const std::optional<Standing> myPlayer = _readMyPlayer ? _readMyPlayer() : std::nullopt;
    std::vector<Line> lines;
    for (size_t i = 0; i < players.size() && i < _arrPlayer.size(); ++i) {
        _arrPlayer[i] = players[i].player;
        lines.push_back({players[i].kills, players[i].label, myPlayer && players[i].player.Get() == myPlayer->player.Get()});
    }
    std::optional<Line> me;
    if (myPlayer) me = Line{myPlayer->kills, myPlayer->label, true};
    _strBuilder = BuildText(std::move(lines), me ? &*me : nullptr);
    _text->text = _strBuilder;
}

}  // namespace game

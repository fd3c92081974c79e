// pomtaro-admin battle FILE: what a battle's recording holds, as one JSON object: its header,
// how it ends (closed, truncated, corrupt, and why), and each player's kills and deaths as
// the relayed deaths tell them. Read on the node that holds the file; nothing is written.
#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "common/recording/BattleReader.h"
#include "tools/pomtaro-admin/AdminCommand.h"

namespace admin {

namespace rec = common::recording;

int RunBattleFile(const common::Settings&, const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::cerr << "usage: pomtaro-admin battle FILE\n";
        return 2;
    }
    std::string error;
    auto reader = rec::BattleReader::Open(args[0], error);
    if (!reader) {
        std::cerr << "pomtaro-admin: " << error << "\n";
        return 1;
    }
    struct Player {
        std::string id;
        int kills = 0, deaths = 0;
    };
    std::map<int16_t, Player> players;
    uint32_t lastMs = 0;
    int calls = 0, chat = 0;
    std::string closed;
    while (auto e = reader->Next()) {
        lastMs = e->timeMs;
        std::visit(common::Handlers{
                       [&](const common::room::PlayerEntered& m) { players[m.member.number].id = m.member.name; },
                       [&](const rec::RecordedCall& c) {
                           ++calls;
                           const auto dead = common::rpc::From<common::rpc::Dead>(c.args);
                           if (c.method != common::rpc::Dead::kIndex || !dead) return;
                           ++players[dead->targetRealtimePlayerID].deaths;
                           // A kill, when the killer is another member (as every device counts it).
                           auto killer = players.find(dead->killerPlayerID);
                           if (dead->killerPlayerID != dead->targetRealtimePlayerID && killer != players.end())
                               ++killer->second.kills;
                       },
                       [&](const common::chat::Message&) { ++chat; },
                       [&](const rec::BattleClosed& c) { closed = rec::CloseReasonName(c.reason); },
                       [](const auto&) {},
                   },
                   e->record);
    }
    const rec::BattleHeader& h = reader->Header();
    nlohmann::ordered_json out;
    out["id"] = h.battleId;
    out["room"] = h.room;
    out["node"] = h.node;
    out["version"] = h.appVersion;
    out["start"] = h.startUnixMs / 1000;
    out["ms"] = lastMs;
    out["records"] = reader->RecordsRead();
    out["calls"] = calls;
    out["chat"] = chat;
    out["end"] = rec::EndName(reader->EndReason());
    if (!closed.empty()) out["closed"] = closed;
    if (!reader->Error().empty()) out["error"] = reader->Error();
    out["players"] = nlohmann::ordered_json::array();
    for (const auto& [number, p] : players)
        out["players"].push_back({{"number", number}, {"id", p.id}, {"kills", p.kills}, {"deaths", p.deaths}});
    std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return reader->EndReason() == rec::BattleReader::End::Corrupt ? 1 : 0;
}

}  // namespace admin

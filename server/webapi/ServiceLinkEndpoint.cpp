#include "server/webapi/ServiceLinkEndpoint.h"

#include <ctime>

#include "common/Log.h"
#include "common/ServiceLink.h"

namespace server::webapi {

namespace link = common::link;

ServiceLinkEndpoint::ServiceLinkEndpoint(Store& store, TicketRevocations& revocations, ClaimJudge& judge,
                                         LinkedNodes& nodes, std::string ticketSecret, bool vouchResults)
    : _store(store),
      _revocations(revocations),
      _judge(judge),
      _nodes(nodes),
      _secret(std::move(ticketSecret)),
      _vouch(vouchResults)
{
}

bool ServiceLinkEndpoint::Serves(const HttpRequest& request) { return request.path == link::kPath; }

HttpResponse ServiceLinkEndpoint::Answer(const HttpRequest& request)
{
    // Anything unsigned is answered as an unknown path is: the link says nothing to strangers.
    const HttpResponse unknown{404, "", ""};
    if (request.method != "POST" || request.bodyRefused) return unknown;
    const auto headers = request.HeaderValues(link::kSignatureHeader);
    const int64_t now = std::time(nullptr);
    if (headers.size() != 1 || !link::RequestSigned(_secret, headers.front(), request.body, now)) {
        common::Log::Warning("webapi: unsigned link request from " + request.remoteAddress);
        return unknown;
    }
    auto sync = link::DecodeSyncRequest(request.body);
    if (!sync) {
        common::Log::Warning("webapi: malformed link request from " + request.remoteAddress);
        return HttpResponse{400, "", ""};
    }
    if (!sync->node.address.empty()) _nodes.Heard(sync->service, std::move(sync->node), now);
    if (!sync->kills.empty()) {
        std::vector<WitnessedKillRecord> kills, farmed;
        for (const auto& k : sync->kills)
            (k.counted ? kills : farmed).push_back({k.id, k.room, k.killer, k.victim, k.at, k.battle, k.battleMs});
        StoreStatus stored = StoreStatus::Ok, storedFarmed = StoreStatus::Ok;
        for (const KillOutcome& o : _store.AddWitnessedKills(kills, _vouch, &stored)) _judge.Witnessed(o);
        // Stored once per report like the others, moving nothing; the new ones go to operators.
        std::vector<WitnessedKillRecord> fresh;
        for (const KillOutcome& o : _store.AddWitnessedKills(farmed, false, &storedFarmed))
            fresh.push_back({"", "", o.killer, o.victim, now, o.battle.id, o.battle.ms});
        if (!fresh.empty() && _store.AddFarmedKills(fresh) != StoreStatus::Ok)
            common::Log::Error("webapi: farmed kills not saved");
        // Not acknowledged: the service keeps them and sends them again, and those stored
        // meanwhile count once by their ids.
        if (stored != StoreStatus::Ok || storedFarmed != StoreStatus::Ok) {
            common::Log::Error("webapi: witnessed kills not stored; the service sends them again");
            return HttpResponse{503, "", ""};
        }
    }
    if (!sync->battles.empty()) {
        std::vector<BattleRecord> battles;
        for (const auto& b : sync->battles) battles.push_back({b.id, b.room, b.node, b.start, b.end, b.members, b.file});
        // A battle note lost here costs only the listing; the kills and the revocations go on.
        if (_store.AddBattles(battles) != StoreStatus::Ok) common::Log::Error("webapi: battles not saved");
    }
    _revocations.RevokeExpiredSessions(now);
    HttpResponse response{200, link::Encode(_revocations.Since(sync->since, now)), "", "application/json"};
    response.headers.emplace_back(link::kSignatureHeader, link::SignReply(_secret, headers.front(), response.body));
    return response;
}

}  // namespace server::webapi

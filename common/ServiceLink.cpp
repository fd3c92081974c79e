#include "common/ServiceLink.h"

#include <charconv>

#include "common/Hmac.h"
#include "common/JsonRecord.h"

namespace common::link {

namespace {

constexpr size_t kMaxName = 128;

// Never the ticket secret itself: a link signature can never pass for a ticket's.
std::string LinkKey(const std::string& ticketSecret) { return HmacSha256Hex(ticketSecret, "pomtaro service link v1"); }

bool Named(const std::string& s, bool mayBeEmpty)
{
    // Bytes are counted, not characters.
    if (s.size() > kMaxName || (s.empty() && !mayBeEmpty)) return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

// Encoding applies no limits, so a sender keeps to kMaxKills itself: one kill too many and the
// decoder refuses the whole request.
std::string Encode(const SyncRequest& request) { return WriteJsonRecord(request); }
std::string Encode(const SyncReply& reply) { return WriteJsonRecord(reply); }

std::optional<SyncRequest> DecodeSyncRequest(const std::string& body)
{
    auto r = ReadJsonRecord<SyncRequest>(body);
    if (!r || !Named(r->service, false) || r->since < 0 || r->kills.size() > kMaxKills) return std::nullopt;
    for (const auto& k : r->kills)
        if (!Named(k.id, false) || !Named(k.room, true) || !Named(k.killer, true) || !Named(k.victim, false) ||
            k.killer == k.victim || !Named(k.battle, true) || k.battleMs < 0)
            return std::nullopt;
    const NodeReport& node = r->node;
    if (!Named(node.address, true) || node.ccu < 0 || node.count < 0 || node.rooms.size() > kMaxReportedRooms)
        return std::nullopt;
    for (const auto& room : node.rooms) {
        if (!Named(room.name, true) || room.capacity < 0 || room.members.size() > kMaxReportedMembers) return std::nullopt;
        for (const auto& m : room.members)
            if (!Named(m, false)) return std::nullopt;
    }
    if (r->battles.size() > kMaxBattles) return std::nullopt;
    for (const auto& b : r->battles) {
        if (!Named(b.id, false) || !Named(b.room, true) || !Named(b.node, true) || b.start < 0 ||
            (b.end != 0 && b.end < b.start) || b.members.size() > kMaxBattleMembers || b.file.size() > kMaxBattleFile)
            return std::nullopt;
        for (const auto& m : b.members)
            if (!Named(m, false)) return std::nullopt;
        for (char c : b.file)
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    }
    return r;
}

std::optional<SyncReply> DecodeSyncReply(const std::string& body)
{
    auto r = ReadJsonRecord<SyncReply>(body);
    if (!r || r->next < 0 || r->revoked.size() > kMaxRevocations) return std::nullopt;
    for (const auto& v : r->revoked)
        if (!Named(v.loginId, false)) return std::nullopt;
    return r;
}

std::string SignRequest(const std::string& ticketSecret, const std::string& body, int64_t now)
{
    const std::string stamp = std::to_string(now);
    return stamp + ":" + HmacSha256Hex(LinkKey(ticketSecret), "request\n" + stamp + "\n" + body);
}

bool RequestSigned(const std::string& ticketSecret, const std::string& header, const std::string& body, int64_t now)
{
    const size_t colon = header.find(':');
    // An int64_t takes at most 20 characters, minus sign included.
    if (colon == std::string::npos || colon == 0 || colon > 20) return false;
    int64_t stamp = 0;
    auto [end, ec] = std::from_chars(header.data(), header.data() + colon, stamp);
    if (ec != std::errc() || end != header.data() + colon) return false;
    if (stamp < now - kClockSkewSeconds || stamp > now + kClockSkewSeconds) return false;
    // Signs again with the header's own stamp, not `now`, and compares the whole header; a stamp
    // written "0700" fails, as it is rebuilt as "700".
    return SameSecretText(header, SignRequest(ticketSecret, body, stamp));
}

std::string SignReply(const std::string& ticketSecret, const std::string& requestHeader, const std::string& body)
{
    return HmacSha256Hex(LinkKey(ticketSecret), "reply\n" + requestHeader + "\n" + body);
}

bool ReplySigned(const std::string& ticketSecret, const std::string& requestHeader, const std::string& header,
                 const std::string& body)
{
    return SameSecretText(header, SignReply(ticketSecret, requestHeader, body));
}

}  // namespace common::link

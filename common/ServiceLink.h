#pragma once
// The link between the web API and the real-time services, described once. A service posts
// a sync request to the web API every few hundred milliseconds: the kills it relayed since
// the last one, and how far it has read the revocation log. The web API stores the kills
// and answers the revocations since then (an account's tickets that expire no later than
// a time are void). Both ways are signed with a key derived from the ticket secret.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace common::link {

inline constexpr const char* kPath = "/link/sync";
// "<unix seconds>:<hex HMAC>" on the request; "<hex HMAC>" on the answer.
inline constexpr const char* kSignatureHeader = "X-Pomtaro-Link";
// How far the clocks of the two sides may differ; a request outside it is refused.
inline constexpr int64_t kClockSkewSeconds = 300;
inline constexpr size_t kMaxKills = 200;         // per request
inline constexpr size_t kMaxRevocations = 1000;  // per answer; more follow at once
// What a node tells of its rooms for the operators, per request.
inline constexpr size_t kMaxReportedRooms = 300;
inline constexpr size_t kMaxReportedMembers = 32;  // per room
inline constexpr size_t kMaxBattles = 200;       // per request
inline constexpr size_t kMaxBattleMembers = 1024;
inline constexpr size_t kMaxBattleFile = 1024;

// A death the room service relayed; no killer for a death without one.
struct WitnessedKill {
    std::string id;  // unique per report, so that a resent one counts once
    std::string room;
    std::string killer;
    std::string victim;
    int64_t at = 0;  // unix seconds
    // False for a kill of the same victim by the same killer past the few that count in a
    // while: stored for operators, moving no record.
    bool counted = true;
    std::string battle;    // the recorded battle it happened in; empty when unrecorded
    int64_t battleMs = 0;  // when, into that battle

    template <class Io, class Self> static void Fields(Io& io, Self& r)
    {
        io("id", r.id);
        io("room", r.room);
        io("killer", r.killer);
        io("victim", r.victim);
        io("at", r.at);
        io("counted", r.counted);
        io("battle", r.battle);
        io("battle_ms", r.battleMs);
    }
};

// A recorded battle as the room node tells of it: when it starts, and again when it ends.
struct BattleNote {
    std::string id, room, node;
    int64_t start = 0;  // unix seconds
    int64_t end = 0;    // 0 while it goes on
    std::vector<std::string> members;  // login IDs of everyone who was in it
    std::string file;                  // the recording's path on that node

    template <class Io, class Self> static void Fields(Io& io, Self& r)
    {
        io("id", r.id);
        io("room", r.room);
        io("node", r.node);
        io("start", r.start);
        io("end", r.end);
        io("members", r.members);
        io("file", r.file);
    }
};

// A room as its node tells the operators of it: its members by login ID.
struct NodeRoom {
    std::string name;
    int64_t capacity = 0;
    std::vector<std::string> members;

    template <class Io, class Self> static void Fields(Io& io, Self& r)
    {
        io("name", r.name);
        io("capacity", r.capacity);
        io("members", r.members);
    }
};

// What a node tells of itself for the operators; no address: nothing told this time.
struct NodeReport {
    std::string address;  // host and port
    int64_t ccu = 0;      // connected users
    int64_t count = 0;    // rooms, or chat channels
    std::vector<NodeRoom> rooms;  // the first kMaxReportedRooms

    template <class Io, class Self> static void Fields(Io& io, Self& r)
    {
        io("address", r.address);
        io("ccu", r.ccu);
        io("count", r.count);
        io("rooms", r.rooms);
    }
};

struct SyncRequest {
    std::string service;  // "room" or "chat"
    int64_t since = 0;    // the last revocation read; 0 at start: every one still in force
    std::vector<WitnessedKill> kills;
    NodeReport node;  // every few seconds
    std::vector<BattleNote> battles;

    template <class Io, class Self> static void Fields(Io& io, Self& r)
    {
        io("service", r.service);
        io("since", r.since);
        io("kills", r.kills);
        io("node", r.node);
        io("battles", r.battles);
    }
};

struct Revocation {
    std::string loginId;
    int64_t upTo = 0;  // tickets of the account that expire at or before this are void

    template <class Io, class Self> static void Fields(Io& io, Self& r)
    {
        io("login", r.loginId);
        io("up_to", r.upTo);
    }
};

struct SyncReply {
    int64_t next = 0;  // the `since` of the next request
    bool more = false;  // more revocations wait: ask again at once
    std::vector<Revocation> revoked;

    template <class Io, class Self> static void Fields(Io& io, Self& r)
    {
        io("next", r.next);
        io("more", r.more);
        io("revoked", r.revoked);
    }
};

std::string Encode(const SyncRequest& request);
std::string Encode(const SyncReply& reply);
// None for anything malformed or past the limits.
std::optional<SyncRequest> DecodeSyncRequest(const std::string& body);
std::optional<SyncReply> DecodeSyncReply(const std::string& body);

std::string SignRequest(const std::string& ticketSecret, const std::string& body, int64_t now);
bool RequestSigned(const std::string& ticketSecret, const std::string& header, const std::string& body, int64_t now);
// The answer's signature covers the request's, so an old answer cannot stand for a new one.
std::string SignReply(const std::string& ticketSecret, const std::string& requestHeader, const std::string& body);
bool ReplySigned(const std::string& ticketSecret, const std::string& requestHeader, const std::string& header,
                 const std::string& body);

}  // namespace common::link

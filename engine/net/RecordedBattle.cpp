#include "engine/net/RecordedBattle.h"

#include <variant>

namespace engine::net {

namespace room = common::room;
namespace recording = common::recording;

namespace {
// How far Open looks for the room's first member (it is the first record in practice).
constexpr size_t kMaxLookAhead = 64;
}  // namespace

std::shared_ptr<RecordedBattle> RecordedBattle::Open(const std::string& path, std::string& error)
{
    // A damaged file is refused before anything of it plays; one cut short plays to its end.
    {
        auto check = recording::BattleReader::Open(path, error);
        if (!check) return nullptr;
        while (check->Next()) {
        }
        if (check->EndReason() == End::Corrupt) {
            error = "damaged after " + std::to_string(check->RecordsRead()) + " records: " + check->Error();
            return nullptr;
        }
    }
    auto reader = recording::BattleReader::Open(path, error);
    if (!reader) return nullptr;
    std::shared_ptr<RecordedBattle> battle(new RecordedBattle(std::move(reader)));
    while (battle->_ahead.size() < kMaxLookAhead && battle->ReadAhead()) {
        if (auto* entered = std::get_if<room::PlayerEntered>(&battle->_ahead.back().record)) {
            battle->_firstMember = entered->member.number;
            break;
        }
    }
    return battle;
}

RecordedBattle::RecordedBattle(std::unique_ptr<recording::BattleReader> reader) : _reader(std::move(reader)) {}

bool RecordedBattle::ReadAhead()
{
    std::optional<recording::BattleEvent> event = _reader->Next();
    if (!event) return false;
    _ahead.push_back(std::move(*event));
    return true;
}

room::Joined RecordedBattle::Opening()
{
    const recording::BattleHeader& h = Header();
    room::Joined joined;
    joined.name = h.room;
    joined.capacity = h.capacity;
    joined.masterNumber = _firstMember;
    joined.properties = h.roomProperties;
    joined.lobbyKeys = h.lobbyKeys;
    return joined;
}

std::optional<std::vector<uint8_t>> RecordedBattle::NextDue(double now)
{
    while (!_ended) {
        if (_ahead.empty() && !ReadAhead()) {
            _ended = true;
            break;
        }
        recording::BattleEvent& next = _ahead.front();
        if (next.timeMs > now * 1000.0) return std::nullopt;
        _playedMs = next.timeMs;
        std::vector<uint8_t> bytes = std::visit(
            common::Handlers{
                [](const recording::RecordedCall& c) {
                    // A spectator is sent what went to every member or every other one, and the
                    // state synchronised to a joiner (a full state, harmless twice); a request
                    // to the master is not for it, the master's answer is.
                    if (c.target == common::CallTarget::MasterClient) return std::vector<uint8_t>{};
                    room::CallDelivered delivered;
                    static_cast<room::StampedCall&>(delivered) = c;
                    return room::Encode(delivered);
                },
                [](const recording::MemberLeft& m) { return room::Encode(m.AsDelivered()); },
                [this](const common::chat::Message& m) {
                    _chat.push_back(m);
                    return std::vector<uint8_t>{};
                },
                [](const recording::BattleClosed&) { return std::vector<uint8_t>{}; },
                [](const auto& delivered) { return room::Encode(delivered); },
            },
            next.record);
        _ahead.pop_front();
        if (!bytes.empty()) return bytes;
    }
    return std::nullopt;
}

std::vector<common::chat::Message> RecordedBattle::TakeChat() { return std::exchange(_chat, {}); }

}  // namespace engine::net

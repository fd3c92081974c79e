#include "engine/net/ReplayTransport.h"

namespace engine::net {

namespace room = common::room;

ReplayTransport::ReplayTransport(std::shared_ptr<RecordedRoom> room, std::function<double()> clock)
    : _room(std::move(room)), _clock(std::move(clock))
{
}

bool ReplayTransport::Connect(const std::string&)
{
    if (_connected || _connectPending || !_room) return false;
    _connectPending = true;
    return true;
}

void ReplayTransport::Send(const std::vector<uint8_t>& bytes, bool)
{
    if (!_connected || bytes.empty()) return;
    switch (static_cast<room::Kind>(bytes[0])) {
    case room::Kind::Hello:
        _answers.push_back(room::Encode(room::Welcome{"replay"}));
        _answers.push_back(room::Encode(room::RoomList{}));
        break;
    case room::Kind::JoinRoom:
    case room::Kind::CreateRoom:
        if (_inRoom) break;
        {
            room::Joined opening = _room->Opening();
            opening.created = false;
            opening.localNumber = kSpectatorNumber;
            _answers.push_back(room::Encode(opening));
        }
        _inRoom = true;
        break;
    case room::Kind::LeaveRoom:
        // The recording goes on without the spectator; a second join would not rewind it.
        if (_inRoom) _answers.push_back(room::Encode(room::LeftRoom{}));
        _inRoom = false;
        break;
    default: break;  // a spectator's calls and properties reach no one
    }
}

void ReplayTransport::Service(int, const std::function<void(const Event&)>& onEvent)
{
    auto deliver = [&](const std::vector<uint8_t>& bytes) {
        Event e;
        e.type = EventType::Received;
        e.bytes = bytes.data();
        e.size = bytes.size();
        onEvent(e);
    };
    if (_connectPending) {
        _connectPending = false;
        _connected = true;
        onEvent(Event{EventType::Connected});
    }
    // Answers may queue more answers (a reply read makes the client send again).
    while (_connected && !_answers.empty()) {
        std::vector<uint8_t> bytes = std::move(_answers.front());
        _answers.pop_front();
        deliver(bytes);
    }
    if (!_inRoom) return;
    const double now = _clock ? _clock() : 0;
    while (_connected && _inRoom) {
        std::optional<std::vector<uint8_t>> next = _room->NextDue(now);
        if (!next) break;
        deliver(*next);
    }
}

void ReplayTransport::Disconnect()
{
    _connected = _connectPending = _inRoom = false;
    _answers.clear();
}

}  // namespace engine::net

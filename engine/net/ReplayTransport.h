#pragma once
// A recorded room played back as a connection to a room service. The client is welcomed,
// finds an empty lobby, and a join of any room enters the recorded one as a spectator: a
// member no recorded member is (number 0), so that every tank is another's and the master
// is whoever it was. Then the room's events arrive as the clock it is given reaches them.
// What the client sends goes nowhere: nothing touches the network.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/RoomProtocol.h"
#include "engine/net/Transport.h"

namespace engine::net {

inline constexpr int16_t kSpectatorNumber = 0;

// What a replay plays: the room as a spectator finds it on joining, then its events in order.
class RecordedRoom {
public:
    virtual ~RecordedRoom() = default;
    // The room before its first event (its members arrive as events of their own).
    virtual common::room::Joined Opening() = 0;
    // The next event if it is due by now (seconds since the room opened), encoded as the
    // service sends it; none while nothing is due, and after the last.
    virtual std::optional<std::vector<uint8_t>> NextDue(double now) = 0;
};

class ReplayTransport final : public Transport {
public:
    ReplayTransport(std::shared_ptr<RecordedRoom> room, std::function<double()> clock);

    bool Connect(const std::string& address) override;
    void Send(const std::vector<uint8_t>& bytes, bool reliable = true) override;
    void Service(int timeoutMs, const std::function<void(const Event&)>& onEvent) override;
    void Disconnect() override;

private:
    std::shared_ptr<RecordedRoom> _room;
    std::function<double()> _clock;
    bool _connectPending = false;
    bool _connected = false;
    bool _inRoom = false;
    std::deque<std::vector<uint8_t>> _answers;  // the service's replies to what was sent
};

}  // namespace engine::net

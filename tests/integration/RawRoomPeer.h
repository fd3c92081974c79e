#pragma once
// A member of the room service that speaks the protocol by hand, without the client
// library's checks: it sends whatever a hostile client might.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/RemoteCalls.h"
#include "common/RoomProtocol.h"
#include "engine/net/Transport.h"

namespace testing_support {

class RawRoomPeer {
public:
    // properties: the member's own, sent with the hello (a tank's keys give it a tank).
    // ticket: the one to show; empty: one signed here for the login.
    RawRoomPeer(const std::string& address, const std::string& login, const common::PropertyMap& properties = {},
                const std::string& version = "1.0.5", const std::string& ticket = "");
    void Pump();
    // Leaves with a goodbye, as a client closing does.
    void Disconnect() { _t->Disconnect(); }
    // Goes silent, as a lost network does.
    void Abandon() { _t->Abandon(); }
    void Send(const std::vector<uint8_t>& bytes) { _t->Send(bytes); }
    void CreateRoom(const std::string& name);
    void JoinRoom(const std::string& name);
    // Any method, target and arguments, checked by nothing on this side.
    void Call(const std::string& method, common::CallTarget target, common::ValueList args, int16_t to = 0);
    // Before the first Pump: greets with a Resume of this seat token instead of a Hello.
    void GreetWithResume(const std::string& token, uint32_t received);

    std::string seatToken;  // the last one the service handed over
    std::optional<uint32_t> resumed;  // the service took it back into a seat; how much of its it had read
    bool inLobby = false;
    int number = -1;
    bool welcomed = false;
    bool disconnected = false;  // the service ended the session, or refused it
    std::optional<common::room::Reason> refused;
    std::optional<common::room::Reason> joinFailed;  // the last create or join the service refused
    std::optional<common::room::Seat> seat;          // the last seat on another node it was given
    std::vector<common::room::CallsDelivered> delivered;  // every packet of relayed calls, as it came

private:
    std::unique_ptr<engine::net::Transport> _t;
    std::vector<uint8_t> _hello;
    std::string _version, _ticket;
};

// Two members meet in a new room and leave it with a goodbye each: one short battle. False
// when they never met.
bool MeetAndPart(const std::string& address, const std::string& room, const std::string& host,
                 const std::string& guest);

}  // namespace testing_support

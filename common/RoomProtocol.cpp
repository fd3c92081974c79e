#include "common/RoomProtocol.h"

namespace common::room {

const char* ReasonName(Reason r)
{
    switch (r) {
    case Reason::None: return "none";
    case Reason::BadRequest: return "bad request";
    case Reason::WrongApplication: return "wrong application";
    case Reason::BadTicket: return "bad ticket";
    case Reason::MaxCcu: return "concurrent user limit reached";
    case Reason::NameTaken: return "room name taken";
    case Reason::NotFound: return "room not found";
    case Reason::Full: return "room full";
    case Reason::WrongPassword: return "wrong password";
    case Reason::AlreadyInRoom: return "already in a room";
    case Reason::Closed: return "room closed";
    case Reason::Timeout: return "timed out";
    case Reason::ServerShutdown: return "server shut down";
    case Reason::TooManyConnections: return "too many connections from one address";
    case Reason::Replaced: return "the account connected again elsewhere";
    case Reason::SeatGone: return "no seat to come back to";
    }
    return "unknown";
}

bool TravelsReliably(const uint8_t* data, size_t size)
{
    if (size == 0) return false;
    if (data[0] != static_cast<uint8_t>(Kind::Call)) return true;
    WireReader r(data + 1, size - 1);
    uint16_t method = 0;
    const RemoteCall* call = r.U16(method) ? RemoteCallAt(method) : nullptr;
    return !call || call->reliable;
}

// Joins a client's request with the number of the member who sent it. The number comes from the
// caller because it is no part of the request, and CheckRemoteCall judges a call by such a stamped
// sender. The request is taken by value so that its arguments can be moved into the entry.
CallEntry Stamped(int16_t sender, CallRequest request)
{
    // The inner braces fill the fields by position, so their order must follow the declaration of
    // the type.
    return {{sender, request.method, request.target, std::move(request.args)}};
}

}  // namespace common::room

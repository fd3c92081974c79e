#include "common/ChatProtocol.h"

namespace common::chat {

const char* ReasonName(Reason r)
{
    switch (r) {
    case Reason::None: return "none";
    case Reason::BadRequest: return "bad request";
    case Reason::WrongApplication: return "wrong application";
    case Reason::BadTicket: return "bad ticket";
    case Reason::WrongUser: return "user id differs from the ticket";
    case Reason::MaxCcu: return "concurrent user limit reached";
    case Reason::Timeout: return "timed out";
    case Reason::ServerShutdown: return "server shut down";
    case Reason::TooManyConnections: return "too many connections from one address";
    case Reason::Replaced: return "the account connected again elsewhere";
    }
    // Reached for a number outside the enumeration, which a Reason can hold because its underlying
    // type is a plain byte.
    return "unknown";
}

}  // namespace common::chat

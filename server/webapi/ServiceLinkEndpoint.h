#pragma once
// The web API's end of the link with the real-time services (common/ServiceLink.h): checks
// the signature, stores the kills the room service witnessed (with results vouched for,
// they move the records and answer the clients' claims) answers the revocations, and keeps
// what each node tells of itself for the operators.
#include <cstdint>
#include <string>

#include "server/webapi/ClaimJudge.h"
#include "server/webapi/http/HttpMessage.h"
#include "server/webapi/LinkedNodes.h"
#include "server/webapi/store/Store.h"
#include "server/webapi/TicketRevocations.h"

namespace server::webapi {

class ServiceLinkEndpoint {
public:
    ServiceLinkEndpoint(Store& store, TicketRevocations& revocations, ClaimJudge& judge, LinkedNodes& nodes,
                        std::string ticketSecret, bool vouchResults);

    static bool Serves(const HttpRequest& request);
    HttpResponse Answer(const HttpRequest& request);

private:
    Store& _store;
    TicketRevocations& _revocations;
    ClaimJudge& _judge;
    LinkedNodes& _nodes;
    const std::string _secret;
    const bool _vouch;
};

}  // namespace server::webapi

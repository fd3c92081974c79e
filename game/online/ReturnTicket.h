#pragma once
// The ticket a dropped room or chat connection shows when it tries to get back: a fresh one
// from the web session (the first may have expired during a long battle). No answer, or the
// web API's store failing, is worth another try; any other refusal (a ban, a session gone)
// ends the tries, a ban leaving its notice for the login.
#include "engine/net/FreshTicket.h"

namespace game {

void AskReturnTicket(engine::net::FreshTicket::Done done);

}  // namespace game

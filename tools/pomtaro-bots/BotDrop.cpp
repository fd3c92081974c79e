#include "tools/pomtaro-bots/BotDrop.h"

#include "common/Log.h"
#include "engine/core/Engine.h"
#include "engine/net/RoomConnection.h"
#include "engine/net/TransportBackend.h"

namespace bots {

void BotDrop::Frame(engine::Engine& engine, double elapsed)
{
    if (_at > 0 && !_cut && elapsed >= _at) {
        _cut = true;
        if (auto* net = engine.Get<engine::net::EnetTransportBackend>()) {
            common::Log::Info("bot: traffic cut for " + std::to_string(_seconds) + " s");
            net->Cut().For(_seconds);
        }
    }
    const engine::net::RoomClient& room = engine::net::RoomConnection::Client();
    if (room.IsReturning() && !_returning) {
        _returnsBefore = room.Returns();
        _numberBefore = room.LocalNumber();
    }
    if (!room.IsReturning() && _returning && room.Returns() > _returnsBefore) {
        ++_reconnects;
        if (room.InRoom() && room.LocalNumber() == _numberBefore) ++_seatsKept;
    }
    _returning = room.IsReturning();
}

}  // namespace bots

#include "engine/net/RoomConnection.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/RoomView.h"
#include "engine/net/TransportBackend.h"

namespace engine::net {

RoomConnection::RoomConnection(Engine& engine)
    : _engine(engine),
      _client(TransportBackend::CreateTransportFor(engine, engine.Settings().Get(common::setting::lost_after_ms)))
{
    _client.SetCallReceiver([this](const common::RemoteCall& c, const common::ValueList& a) { Deliver(c, a); });
    _client.SetLobbyReturnWindow(engine.Settings().Get(common::setting::seat_ttl));
    SceneLoader::Install(this);
}

RoomConnection::~RoomConnection()
{
    if (&SceneLoader::Current() == this) SceneLoader::Install(nullptr);
}

RoomConnection& RoomConnection::Current()
{
    Engine& e = Engine::Current();
    if (auto* n = e.Get<RoomConnection>()) return *n;
    return *e.Add<RoomConnection>(e);
}

void RoomConnection::BeginFrame() { _client.Service(0); }

void RoomConnection::EndFrame()
{
    if (_resumeAtFrameEnd) {
        _resumeAtFrameEnd = false;
        _client.SetMessageQueueRunning(true);
    }
    // The load ran at the end of this frame; the next frame starts the new objects.
    if (_loadRequestedAt >= 0 && _engine.SceneLoadCount() > _loadRequestedAt) {
        _loadRequestedAt = -1;
        _resumeAtFrameEnd = true;
    }
}

void RoomConnection::LoadLevel(const std::string& name)
{
    _client.SetMessageQueueRunning(false);
    _resumeAtFrameEnd = false;
    _loadRequestedAt = _engine.SceneLoadCount();
    _engine.LoadScene(name);
}

void RoomConnection::Deliver(const common::RemoteCall& call, const common::ValueList& args)
{
    _views.erase(std::remove_if(_views.begin(), _views.end(), [](const Ref<RoomView>& v) { return !v; }),
                 _views.end());
    auto views = _views;
    for (auto& v : views)
        if (RoomView* view = v.Get())
            if (!view->IsDestroyPending() && view->GetGameObject()->SendMessage(call.name, args)) return;
}

}  // namespace engine::net

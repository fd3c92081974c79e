#include "engine/net/RoomNetwork.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/NetworkBackend.h"
#include "engine/net/RoomView.h"

namespace engine::net {

RoomNetwork::RoomNetwork(Engine& engine)
    : _engine(engine),
      _client(NetworkBackend::CreateTransportFor(engine, engine.Settings().Get(common::setting::peer_timeout) * 1000))
{
    _client.SetCallReceiver([this](const common::RemoteCall& c, const common::ValueList& a) { Deliver(c, a); });
    SceneLoader::Install(this);
}

RoomNetwork::~RoomNetwork()
{
    if (&SceneLoader::Current() == this) SceneLoader::Install(nullptr);
}

RoomNetwork& RoomNetwork::Current()
{
    Engine& e = Engine::Current();
    if (auto* n = e.Get<RoomNetwork>()) return *n;
    return *e.Add<RoomNetwork>(e);
}

void RoomNetwork::BeginFrame() { _client.Service(0); }

void RoomNetwork::EndFrame()
{
    // Tested before the load check below, so a resume armed there waits one more EndFrame: a load
    // requested at count 3 and seen at 4 in one frame reopens the queue at the end of the next.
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

void RoomNetwork::LoadLevel(const std::string& name)
{
    _client.SetMessageQueueRunning(false);
    // Cancels a resume still owed to an earlier load, which would reopen the queue too soon for
    // this one.
    _resumeAtFrameEnd = false;
    _loadRequestedAt = _engine.SceneLoadCount();
    _engine.LoadScene(name);
}

void RoomNetwork::Deliver(const common::RemoteCall& call, const common::ValueList& args)
{
    _views.erase(std::remove_if(_views.begin(), _views.end(), [](const Ref<RoomView>& v) { return !v; }),
                 _views.end());
    // Iterates over a copy, since a handler may create or destroy views and so change _views.
    auto views = _views;
    for (auto& v : views)
        if (RoomView* view = v.Get())
            if (!view->IsDestroyPending() && view->GetGameObject()->SendMessage(call.name, args)) return;
}

}  // namespace engine::net

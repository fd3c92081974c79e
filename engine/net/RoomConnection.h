#pragma once
// The engine's room-service connection: one RoomClient per engine, pumped at the start of
// every frame, delivering remote calls to the RoomView endpoints of the scene. It is also
// the scene loader: a scene load pauses incoming room messages until the new scene's
// objects have had a frame to start, so that nothing arrives for objects not yet made.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Subsystem.h"
#include "engine/net/RoomClient.h"

namespace engine {
class Engine;
}

namespace engine::net {

class RoomView;

class RoomConnection : public Subsystem, public SceneLoader {
public:
    explicit RoomConnection(Engine& engine);
    ~RoomConnection() override;

    // The current engine's, added on first use.
    static RoomConnection& Current();
    static RoomClient& Client() { return Current()._client; }

    void BeginFrame() override;
    void EndFrame() override;
    void LoadLevel(const std::string& name) override;

private:
    friend class RoomView;
    void Deliver(const common::RemoteCall& call, const common::ValueList& args);

    Engine& _engine;
    RoomClient _client;
    std::vector<Ref<RoomView>> _views;
    long _loadRequestedAt = -1;   // scene-load count when a load was asked for, -1: none
    bool _resumeAtFrameEnd = false;
};

}  // namespace engine::net

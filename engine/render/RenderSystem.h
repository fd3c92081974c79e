#pragma once
// The renderer of an engine: after LateUpdate it gathers the cameras, the light, the mesh
// renderers, billboards and particle systems and the interface, and hands them to its
// backend; at the end of the frame it draws the overlay queue above everything, writes a
// requested screen capture and presents.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;

class RenderSystem : public Subsystem {
public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    RenderBackend& Backend() { return *_backend; }
    bool Draws() const { return _backend->Draws(); }
    // Figures of the last frame drawn.
    const RenderStats& LastStats() const { return _lastStats; }

    // Written at the end of this frame; false at once when nothing is drawn.
    bool RequestCapture(const std::string& path);
    // Result of the last capture written: true when the file was written.
    bool LastCaptureOk() const { return _lastCaptureOk; }

    void BeginFrame() override;
    void Render() override;
    void EndFrame() override;

    // The scene as the backend would get it (tests read it).
    SceneFrame GatherScene() const;

private:
    std::unique_ptr<RenderBackend> _backend;
    RenderStats _lastStats;
    UiDrawList _ui;
    UiDrawList _overlay;
    std::vector<std::string> _captures;
    bool _lastCaptureOk = false;
};

}  // namespace engine

#pragma once
// The engine's web transport: a subsystem that runs transfers and advances them at the
// start of every frame. A client engine gets the libcurl backend, or the null twin that
// fails every request, for runs that must not touch the network. An engine without one
// fails requests at once.
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/web/WebRequest.h"

namespace engine {

class WebBackend : public Subsystem {
public:
    virtual void Start(std::shared_ptr<WebRequest> request) = 0;
    virtual size_t InFlight() const = 0;
};

// libcurl's multi interface: nothing blocks; each frame moves every transfer along.
class CurlWebBackend : public WebBackend {
public:
    CurlWebBackend();
    ~CurlWebBackend() override;
    void Start(std::shared_ptr<WebRequest> request) override;
    size_t InFlight() const override;
    void BeginFrame() override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Records every request it was given (for tests) and fails it at the next frame.
class NullWebBackend : public WebBackend {
public:
    void Start(std::shared_ptr<WebRequest> request) override;
    size_t InFlight() const override { return _pending.size(); }
    void BeginFrame() override;
    const std::vector<std::shared_ptr<WebRequest>>& Started() const { return _started; }

private:
    std::vector<std::shared_ptr<WebRequest>> _pending;
    std::vector<std::shared_ptr<WebRequest>> _started;
};

}  // namespace engine

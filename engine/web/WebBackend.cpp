/*
 * Started requests wait in one list until the next frame fails them; a second list keeps them all.
 */
#include "engine/web/WebBackend.h"

namespace engine {

void NullWebBackend::Start(std::shared_ptr<WebRequest> request)
{
    _started.push_back(request);
    _pending.push_back(std::move(request));
}

void NullWebBackend::BeginFrame()
{
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& r : pending) r->Finish(0, "", {}, "no network");
}

}  // namespace engine

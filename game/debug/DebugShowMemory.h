#pragma once
// Memory and frame-rate readout: the allocator's heap in use and its size, the process's
// resident and reserved memory, and the frames per second.
#include <cstddef>
#include <string>

#include "engine/ui/Text.h"
#include "game/GameBase.h"

namespace game {

class DebugShowMemory : public Component {
public:
    Ref<engine::Text> _totalMemory;

    // "mono:U/H kb(P%)\ntotal:A/R kb(Q%)\nFPS F" from byte counts and the frame time.
    static std::string Format(size_t heapUsed, size_t heapSize, size_t allocated, size_t reserved, float frameTime);

    void Update() override;
};

}  // namespace game

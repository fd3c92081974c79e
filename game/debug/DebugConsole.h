#pragma once
// The on-screen debug console, switched off in this game: it removes itself when created,
// and its logging hooks accept their arguments and do nothing.
#include <functional>
#include <string>
#include <vector>

#include "game/debug/DebugObjectInfo.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class DebugConsole : public SingletonMonoBehaviour<DebugConsole> {
public:
    static void Log(const std::string&) {}
    static void LogOneTime(const std::string&) {}
    static void AddDebugButton(const std::function<void()>&, const std::string&) {}
    static void AddObjectInfo(GameObject*, const std::vector<DebugObjectInfoParam>&) {}

    void Awake() override;
};

}  // namespace game

#pragma once
// A tool that saves a screenshot named by the local time ("scr_2024_5_1_9_3_7.png") in the
// persistent data directory when it first runs, and again each time its button is pushed.
#include <ctime>
#include <string>

#include "game/GameBase.h"

namespace game {

class ScreenShotScene : public Component {
public:
    void OnPushButton();
    // The file name for a local time: numbers without leading zeros.
    static std::string FileName(const std::tm& local);

    void Start() override { OnPushButton(); }
};

}  // namespace game

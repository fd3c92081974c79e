/*
 * Turns the current local time into a file name and asks for a screenshot under it.
 */
#include "game/share/ScreenShotScene.h"

#include "common/Log.h"
#include "engine/render/ScreenCapture.h"

namespace game {

std::string ScreenShotScene::FileName(const std::tm& t)
{
    auto n = [](int v) { return std::to_string(v); };
    // tm counts years from 1900 and months from 0, so May 2024 arrives as 124 and 4.
    return "scr_" + n(t.tm_year + 1900) + "_" + n(t.tm_mon + 1) + "_" + n(t.tm_mday) + "_" + n(t.tm_hour) + "_" +
           n(t.tm_min) + "_" + n(t.tm_sec) + ".png";
}

void ScreenShotScene::OnPushButton()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string name = FileName(local);
    ScreenCapture::CaptureScreenshot(name);
    common::Log::Info("Done. " + name);
}

}  // namespace game

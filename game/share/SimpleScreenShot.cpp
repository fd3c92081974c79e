/*
 * Names and requests a screenshot, then holds a busy flag until the next frame. ExecScreenShot
 * starts the coroutine on the singleton and ignores calls while one is running, so callers can
 * poll IsBusy before using the file.
 */
#include "game/share/SimpleScreenShot.h"

#include <filesystem>

#include "common/Log.h"
#include "engine/core/Application.h"
#include "engine/render/ScreenCapture.h"

namespace game {

const std::string SimpleScreenShot::t_imageTitle = "scr";
const std::string SimpleScreenShot::t_imagePath = "";
// Style 0 adds no stamp, so captures share the name "scr.png".
const int SimpleScreenShot::t_timeStampType = 0;

std::string SimpleScreenShot::TimeStamp(int type, const std::tm& local)
{
    const char* format = nullptr;
    switch (type) {
    case 0: return "";
    case 2: format = "%m%d%H%M%S"; break;
    case 3: format = "%Y年%m月%d日%H時%M分%S秒"; break;
    case 4: format = "%m月%d日%H時%M分%S秒"; break;
    default: format = "%Y%m%d%H%M%S"; break;
    }
    // The longest style, 3, needs 14 digits and six three-byte characters in UTF-8, 32 bytes in
    // all. strftime returns 0 when the text does not fit, which would give an empty stamp.
    char buf[96];
    size_t n = std::strftime(buf, sizeof buf, format, &local);
    return std::string(buf, n);
}

std::string SimpleScreenShot::GetFileFullName()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return t_imageTitle + TimeStamp(t_timeStampType, local) + ".png";
}

std::string SimpleScreenShot::GetScreenShotPath() { return Application::PersistentDataPath() + "/" + GetFileFullName(); }

void SimpleScreenShot::ExecScreenShot()
{
    SimpleScreenShot* s = Instance();
    if (!s || s->_isBusy) return;
    s->StartCoroutine(s->ScreenShot(t_imagePath));
}

bool SimpleScreenShot::IsBusy()
{
    SimpleScreenShot* s = Instance();
    return s && s->_isBusy;
}

// The path is taken by value because the coroutine goes on after its caller has returned, when a
// reference could dangle.
Task SimpleScreenShot::ScreenShot(std::string path)
{
    _isBusy = true;
    const std::string name = GetFileFullName();
    ScreenCapture::CaptureScreenshot(path + name);
    common::Log::Info("SCR_Title: " + name);
    common::Log::Info("SCR_Directory: " + path);
    // The file is written at the end of this frame.
    co_await NextFrame();
    _isBusy = false;
}

void SimpleScreenShot::imagePathCheck(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        common::Log::Info("SCR The path exists");
        return;
    }
    // Creates missing parent folders too, and the error code keeps a failure from throwing.
    std::filesystem::create_directories(path, ec);
    common::Log::Info("SCR CreateFolder: " + path);
}

}  // namespace game

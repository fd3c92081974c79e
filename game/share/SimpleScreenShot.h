#pragma once
// Takes the game-over screenshot: a PNG named from a fixed stem (and an optional time
// stamp) in the persistent data directory. The capture is written at the end of the frame
// it is asked in; the component stays busy until then.
#include <ctime>
#include <string>

#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class SimpleScreenShot : public SingletonMonoBehaviour<SimpleScreenShot> {
public:
    static const std::string t_imageTitle;
    static const std::string t_imagePath;
    static const int t_timeStampType;
    bool _isBusy = false;

    static std::string GetFileFullName();
    static std::string GetScreenShotPath();
    static void ExecScreenShot();
    static bool IsBusy();
    static void imagePathCheck(const std::string& path);

    // The time stamp of a style for a local time (style 0: none).
    static std::string TimeStamp(int type, const std::tm& local);

private:
    Task ScreenShot(std::string path);
};

}  // namespace game

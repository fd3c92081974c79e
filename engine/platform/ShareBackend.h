#pragma once
// The phone's share sheet: a message and a picture handed to another app. On the desktop
// each post is written into the data directory's "shares/" folder as a time-stamped text
// and picture (and, in a window, the folder is opened); headless clients record the posts.
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class ShareBackend : public Subsystem {
public:
    virtual void Share(const std::string& text, const std::string& imagePath) = 0;

    // Through the current engine's backend; without one the post goes nowhere.
    static void Post(const std::string& text, const std::string& imagePath);
};

class DesktopShareBackend final : public ShareBackend {
public:
    DesktopShareBackend(std::string dataDir, bool openFolder) : _dataDir(std::move(dataDir)), _openFolder(openFolder) {}
    void Share(const std::string& text, const std::string& imagePath) override;
    // The text file of the last post written, "" when none was.
    const std::string& LastPost() const { return _lastPost; }

private:
    std::string _dataDir;
    bool _openFolder;
    std::string _lastPost;
};

class NullShareBackend final : public ShareBackend {
public:
    struct Post {
        std::string text;
        std::string imagePath;
    };
    void Share(const std::string& text, const std::string& imagePath) override { _posts.push_back({text, imagePath}); }
    const std::vector<Post>& Posts() const { return _posts; }

private:
    std::vector<Post> _posts;
};

}  // namespace engine

#pragma once
// A real headless Chromium for tests, driven over WebDriver: Debian's chromedriver started
// privately on a free loopback port with a fresh profile in a temporary directory, both
// stopped and removed at the end (and chromedriver with the test program however it ends).
#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

class HeadlessBrowser {
public:
    // Throws std::runtime_error when the driver or the browser cannot start.
    HeadlessBrowser(int width, int height);
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    void Open(const std::string& url);
    std::string Url();
    std::string Source();
    // The visible text of the whole page.
    std::string Text();
    void Resize(int width, int height);
    // Writes a PNG of the page as far as it reaches (the window grown to the page's height).
    void Screenshot(const std::string& path);

    // Elements by CSS selector; the first one throws when there is none.
    std::string Find(const std::string& css);
    std::vector<std::string> FindAll(const std::string& css);
    // Clicks a link or a form's button and waits until the page it leads to has loaded.
    void ClickAndLoad(const std::string& element);
    void Type(const std::string& element, const std::string& text);
    std::string TextOf(const std::string& element);
    // Runs a function body in the page with the arguments (elements as returned by Find).
    nlohmann::json Run(const std::string& script, const nlohmann::json& args = nlohmann::json::array());
    // Whether a script opened an alert, confirm or prompt box.
    bool DialogOpen();

    static nlohmann::json Element(const std::string& id);

private:
    // One WebDriver command; the reply's "value". Throws on a WebDriver error unless `mayFail`.
    nlohmann::json Command(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr,
                           bool mayFail = false);

    std::string _dir;
    int _port = 0;
    pid_t _driver = -1;
    std::string _session;
    int _width = 0, _height = 0;
};

}  // namespace testing_support

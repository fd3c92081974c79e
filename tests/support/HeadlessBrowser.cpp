#include "tests/support/HeadlessBrowser.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/core/detail/base64.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/FreePort.h"

namespace testing_support {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

std::string FindProgram(const std::vector<std::string>& names)
{
    for (const auto& n : names)
        for (const char* dir : {"/usr/bin/", "/usr/lib/chromium/", "/usr/local/bin/"})
            if (access((dir + n).c_str(), X_OK) == 0) return dir + n;
    throw std::runtime_error("no " + names.front() + " (scripts/setup installs chromium and chromium-driver)");
}

}  // namespace

HeadlessBrowser::HeadlessBrowser(int width, int height) : _width(width), _height(height)
{
    char pattern[] = "/tmp/pomtaro-browser-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary directory");
    _dir = pattern;
    _port = FreePort();
    const std::string driver = FindProgram({"chromedriver"});
    const std::string log = _dir + "/chromedriver.log";
    const std::vector<std::string> args = {driver, "--port=" + std::to_string(_port), "--log-path=" + log};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    _driver = fork();
    if (_driver == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int null = ::open("/dev/null", 1);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (_driver < 0) throw std::runtime_error("cannot start chromedriver");
    // The driver answers its status once it listens.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        try {
            if (Command("GET", "/status", nullptr, true).value("ready", false)) break;
        } catch (const std::exception&) {
        }
        if (std::chrono::steady_clock::now() > until) throw std::runtime_error("chromedriver did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    nlohmann::json options = {
        {"binary", FindProgram({"chromium"})},
        {"args",
         {"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
          "--user-data-dir=" + _dir + "/profile", "--lang=ja",
          "--window-size=" + std::to_string(width) + "," + std::to_string(height)}}};
    nlohmann::json caps = {{"capabilities", {{"alwaysMatch", {{"browserName", "chrome"}, {"goog:chromeOptions", options}}}}}};
    const nlohmann::json made = Command("POST", "/session", caps);
    _session = made.at("sessionId").get<std::string>();
}

HeadlessBrowser::~HeadlessBrowser()
{
    try {
        if (!_session.empty()) Command("DELETE", "/session/" + _session, nullptr, true);
    } catch (const std::exception&) {
    }
    if (_driver > 0) {
        kill(_driver, SIGTERM);
        int status = 0;
        waitpid(_driver, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

nlohmann::json HeadlessBrowser::Command(const std::string& method, const std::string& path, const nlohmann::json& body,
                                        bool mayFail)
{
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(60));
    stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(_port)));
    const std::string target = path.rfind("/session", 0) == 0 || path == "/status" ? path : "/session/" + _session + path;
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/json");
    if (!body.is_null()) req.body() = body.dump();
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 << 20);
    http::read(stream, buffer, parser);
    const auto reply = nlohmann::json::parse(parser.get().body(), nullptr, false);
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    if (reply.is_discarded()) throw std::runtime_error("chromedriver answered no JSON to " + target);
    const nlohmann::json value = reply.value("value", nlohmann::json());
    if (parser.get().result() != http::status::ok && !mayFail)
        throw std::runtime_error("WebDriver " + method + " " + target + ": " + value.dump().substr(0, 500));
    if (parser.get().result() != http::status::ok) return nlohmann::json{{"error", value.value("error", "")}};
    return value;
}

nlohmann::json HeadlessBrowser::Element(const std::string& id) { return {{kElementKey, id}}; }

void HeadlessBrowser::Open(const std::string& url) { Command("POST", "/url", {{"url", url}}); }
std::string HeadlessBrowser::Url() { return Command("GET", "/url").get<std::string>(); }
std::string HeadlessBrowser::Source() { return Command("GET", "/source").get<std::string>(); }
std::string HeadlessBrowser::Text() { return TextOf(Find("body")); }

void HeadlessBrowser::Resize(int width, int height)
{
    _width = width;
    _height = height;
    Command("POST", "/window/rect", {{"width", width}, {"height", height}});
}

void HeadlessBrowser::Screenshot(const std::string& path)
{
    // The whole page, past the window's bottom, at the window's width.
    const int tall = Run("return Math.ceil(document.documentElement.scrollHeight);").get<int>();
    const nlohmann::json clip = {{"x", 0}, {"y", 0}, {"width", _width}, {"height", std::max(tall, 1)}, {"scale", 1}};
    const nlohmann::json shot =
        Command("POST", "/goog/cdp/execute",
                {{"cmd", "Page.captureScreenshot"}, {"params", {{"captureBeyondViewport", true}, {"clip", clip}}}});
    const std::string png64 = shot.at("data").get<std::string>();
    std::string png(beast::detail::base64::decoded_size(png64.size()), '\0');
    const auto [written, read] = beast::detail::base64::decode(png.data(), png64.data(), png64.size());
    png.resize(written);
    std::ofstream(path, std::ios::binary) << png;
}

std::string HeadlessBrowser::Find(const std::string& css)
{
    return Command("POST", "/element", {{"using", "css selector"}, {"value", css}}).at(kElementKey).get<std::string>();
}

std::vector<std::string> HeadlessBrowser::FindAll(const std::string& css)
{
    std::vector<std::string> out;
    for (const auto& e : Command("POST", "/elements", {{"using", "css selector"}, {"value", css}}))
        out.push_back(e.at(kElementKey).get<std::string>());
    return out;
}

void HeadlessBrowser::ClickAndLoad(const std::string& element)
{
    // A mark on the old page's window: it is gone once another page has loaded.
    Run("window.pomtaroOldPage = true;");
    Command("POST", "/element/" + element + "/click", nlohmann::json::object());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Run("return !window.pomtaroOldPage && document.readyState === 'complete';").get<bool>()) {
        if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the click loaded no page");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void HeadlessBrowser::Type(const std::string& element, const std::string& text)
{
    Command("POST", "/element/" + element + "/value", {{"text", text}});
}

std::string HeadlessBrowser::TextOf(const std::string& element)
{
    return Command("GET", "/element/" + element + "/text").get<std::string>();
}

nlohmann::json HeadlessBrowser::Run(const std::string& script, const nlohmann::json& args)
{
    return Command("POST", "/execute/sync", {{"script", script}, {"args", args}});
}

bool HeadlessBrowser::DialogOpen() { return !Command("GET", "/alert/text", nullptr, true).contains("error"); }

}  // namespace testing_support

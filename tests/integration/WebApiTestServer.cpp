#include "WebApiTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/web/WebBackend.h"
#include "engine/ui/Canvas.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/PopupManager.h"
#include "game/web/CampaignManager.h"
#include "game/web/UserDataManager.h"
#include "tests/integration/StoreBackends.h"
#include "tests/support/PostgresCluster.h"

namespace webapi_test {

namespace {

// Turns webapi_threads into POMTARO_WEBAPI_THREADS. Characters other than a to z stay as they are.
std::string EnvName(const std::string& key)
{
    std::string name = "POMTARO_";
    for (char c : key) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name;
}

// Cheap hashes keep the tests quick; the server's real cost is a setting.
std::map<std::string, std::string> WithTestDefaults(std::map<std::string, std::string> s)
{
    // emplace leaves an existing key alone, so a test's own value wins: a webapi_logins_per_minute
    // of "6" is not reset to "0" below.
    s.emplace("pwhash_opslimit", "1");
    s.emplace("pwhash_memlimit_kib", "64");
    // Must equal the key in Client's settings and in the tests' form field; a call with another
    // key is answered "key".
    s.emplace("client_key", "test-key");
    s.emplace("webapi_threads", "32");
    // Tests log in many accounts at once from one address; the per-address limits have tests of their own.
    s.emplace("webapi_logins_per_minute", "0");
    s.emplace("webapi_accounts_per_hour", "0");
    return s;
}

}  // namespace

Server::Server(std::map<std::string, std::string> settings)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "pomtaro-webapi-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    _dir = tmpl;
    if (settings.count("store_url")) {
        _storeUrl = settings["store_url"];
    } else if (CurrentStore() == StoreKind::Postgres) {
        static int made = 0;
        _storeUrl = testing_support::SharedPostgres().NewDatabase("webapi" + std::to_string(++made));
        settings["store_url"] = _storeUrl;
    }
    for (const auto& [key, value] : WithTestDefaults(std::move(settings))) _env[EnvName(key)] = value;
    _process = std::make_unique<testing_support::ServerProcess>("webapi", _env, std::vector<std::string>{"--data-dir", _dir});
    _port = _process->Port();
}

void Server::Kill() { _process->Kill(); }

void Server::Restart()
{
    // The old process must be gone before the new one takes its port and directory. A plain
    // assignment would start the new one first.
    _process.reset();
    _process = std::make_unique<testing_support::ServerProcess>(
        "webapi", _env, std::vector<std::string>{"--data-dir", _dir, "--port", std::to_string(_port)});
}

Server::~Server()
{
    // Stops the server before its files are deleted. The error code keeps remove_all from throwing
    // in a destructor.
    _process.reset();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

int Server::Admin(const std::vector<std::string>& args, std::string* output) const
{
    std::vector<std::string> argv = {testing_support::BuiltProgram("tools/pomtaro-admin"), "--data-dir", _dir};
    if (!_storeUrl.empty()) argv.insert(argv.end(), {"--store", _storeUrl});
    argv.insert(argv.end(), args.begin(), args.end());
    testing_support::ProcessResult run = testing_support::RunProcess(argv);
    std::fputs(run.err.c_str(), stderr);  // the tool's messages stay visible in the test log
    if (output) *output = run.out;
    return run.exitCode;
}

int Connect(int port, const std::string& source)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (!source.empty()) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
            bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads and drops what arrives, so a reply sent before the close is not mistaken for it. Time
// running out gives false.
bool ClosedWithin(int fd, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buf[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // One wait lasts up to 50 ms, so a call with 0.01 seconds can take that long.
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return true;  // end of stream or reset
    }
    return false;
}

// If the connection fails or no complete HTTP/1.1 header arrives, the reply comes back as it was
// constructed.
RawReply RawHttp(int port, const std::string& request, const std::string& source)
{
    RawReply reply;
    int fd = Connect(port, source);
    if (fd < 0) return reply;
    size_t sent = 0;
    while (sent < request.size()) {
        // send may take just a part, so the loop goes on from there. MSG_NOSIGNAL turns a closed
        // connection into an error instead of a signal that ends the test program.
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may close early on an oversized body
        sent += static_cast<size_t>(n);
    }
    // Read one response: headers, then Content-Length bytes (the server may keep the
    // connection open after an error reply).
    std::string all;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    char buf[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        size_t end = all.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t want = 0;
            size_t cl = all.find("Content-Length: ");
            // The length counts only if it stands inside the headers; 16 skips "Content-Length: ".
            // With the header end at 100 and a length of 5, reading stops at 109 bytes. Without a
            // length the reply counts as complete when its headers end.
            if (cl != std::string::npos && cl < end) want = std::stoul(all.substr(cl + 16));
            if (all.size() >= end + 4 + want) break;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        all.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    size_t end = all.find("\r\n\r\n");
    if (all.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return reply;
    // "HTTP/1.1 " has 9 characters, so the next three are the status.
    reply.status = std::stoi(all.substr(9, 3));
    reply.headers = all.substr(0, end);
    reply.body = all.substr(end + 4);
    return reply;
}

RawReply Post(int port, const std::string& path, const std::string& body, const std::string& cookie,
              const std::string& source)
{
    std::string req = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n";
    // The cookie is sent exactly as given, which lets tests forge one. An empty one leaves the
    // header out.
    if (!cookie.empty()) req += "Cookie: " + cookie + "\r\n";
    return RawHttp(port, req + "\r\n" + body, source);
}

// Gives the cookie as name and value, 16 + 32 characters, without its attributes, or an empty
// string if the reply sets none. The id and password go into the form unencoded, so they must not
// need encoding.
std::string RawLogin(const Server& s, const std::string& id, const std::string& pw, std::string* body)
{
    RawReply r = Post(s.Port(), "/Pomtaro/login.php", "userid=" + id + "&password=" + pw + "&" + kKeyField);
    if (body) *body = r.body;
    size_t at = r.headers.find("pomtaro_session=");
    return at == std::string::npos ? "" : r.headers.substr(at, 16 + 32);
}

std::string RawTicket(const Server& s, const std::string& cookie)
{
    return Post(s.Port(), "/Pomtaro/realtimeTicket.php", kKeyField, cookie).body;
}

Client::Client(const Server& server, const std::map<std::string, std::string>& settings)
{
    engine::EngineOptions options;
    options.settings.Set(common::setting::webapi_url, server.Url());
    options.settings.Set(common::setting::client_key, "test-key");
    for (const auto& [k, v] : settings) options.settings.SetNamed(k, v);
    _engine = std::make_unique<engine::ClientEngine>(std::move(options));
    game::RegisterGameScenes();
    auto* go = engine::GameObject::Create("WebServices");
    _manager = go->AddComponent<game::NetworkManager>();
    go->AddComponent<game::UserDataManager>();
    go->AddComponent<game::CampaignManager>();
    engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    engine::GameObject::Create("PopupManager")->AddComponent<game::PopupManager>();
}

Client::~Client() = default;

std::vector<std::string> Client::Popups() const
{
    std::vector<std::string> out;
    // Lists the popups that exist now; one without a text object is skipped.
    for (game::Popup* p : _engine->FindObjectsOfType<game::Popup>())
        if (p->_popupText) out.push_back(p->_popupText->text);
    return out;
}

// Steps the engine until NetworkManager is idle and no transfer is in flight; false means time ran
// out. At least one step is made, even with a limit of zero. A step is 1/30 s of game time but
// about a millisecond of real time, so game time can run ahead of the clock.
bool Client::Settle(double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto& web = *_engine->Get<engine::WebBackend>();
    do {
        _engine->Step(1.0f / 30);
        if (!game::NetworkManager::IsBusy() && web.InFlight() == 0) {
            _engine->Step(1.0f / 30);  // the tasks see the finished transfers
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// A login that does not settle counts as WWWError. On success it also sets the login flag, which
// the ban test reads through IsLogin.
game::NetworkManager::ErrorType Client::LogIn(const std::string& id, const std::string& pw)
{
    game::NetworkManager::Login(id, pw);
    if (!Settle()) return game::NetworkManager::ErrorType::WWWError;
    auto e = game::NetworkManager::LastError();
    if (e == game::NetworkManager::ErrorType::None) game::NetworkManager::SetLoginFlag(true);
    return e;
}

}  // namespace webapi_test

#pragma once
// A real `pomtaro-server webapi` on a free loopback port with a fresh data directory, the
// operator tool on the same directory, a raw HTTP helper, and a headless game client whose
// NetworkManager talks to the server frame by frame.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ClientEngine.h"
#include "game/GameBase.h"
#include "game/web/NetworkManager.h"
#include "tests/integration/ProcessHarness.h"

namespace webapi_test {

class Server {
public:
    // Extra settings go to the server as POMTARO_<KEY> variables.
    explicit Server(std::map<std::string, std::string> settings = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int Port() const { return _process->Port(); }
    int Pid() const { return _process->Pid(); }
    std::string Url() const { return "http://" + _process->Address(); }
    const std::string& DataDir() const { return _dir; }
    // The PostgreSQL store's URL, or empty for SQLite in the data directory.
    const std::string& StoreUrl() const { return _storeUrl; }
    bool Alive() const { return _process->Alive(); }
    // The port of its next `listening SERVICE PORT` line ("metrics" with metrics_port set).
    int NextListening(const std::string& service) const { return _process->NextListening(service); }
    // Ends it without a goodbye, and starts it again on the same port and store.
    void Kill();
    void Restart();

    // Runs pomtaro-admin on this server's store; its exit code and output.
    int Admin(const std::vector<std::string>& args, std::string* output = nullptr) const;

private:
    std::string _dir;
    std::string _storeUrl;
    testing_support::Environment _env;
    int _port = 0;
    std::unique_ptr<testing_support::ServerProcess> _process;
};

struct RawReply {
    int status = 0;  // 0: no reply (connection closed)
    std::string headers;
    std::string body;
};
// One request on its own connection; raw bytes as given. `source`: the local address to
// send from (any of 127/8; empty: the default), so that tests can play several clients.
RawReply RawHttp(int port, const std::string& request, const std::string& source = "");
RawReply Post(int port, const std::string& path, const std::string& body, const std::string& cookie = "",
              const std::string& source = "");
// The client key field every test post starts with.
inline const std::string kKeyField = "the_key=test-key";
// Logs an account in over plain HTTP (another player) and returns the cookie it was given.
std::string RawLogin(const Server& s, const std::string& id, const std::string& pw, std::string* body = nullptr);
// The session's real-time ticket, or the reply word that refused it.
std::string RawTicket(const Server& s, const std::string& cookie);
// A connected socket from `source`, or -1.
int Connect(int port, const std::string& source = "");
// Waits until the server closes the socket (reading and dropping what it sends); false
// when it is still open after `seconds`.
bool ClosedWithin(int fd, double seconds);

// One game client: an engine with the web services' objects, stepped by hand.
class Client {
public:
    // Extra client settings (for example the real-time services' addresses).
    explicit Client(const Server& server, const std::map<std::string, std::string>& settings = {});
    ~Client();

    engine::Engine& GetEngine() { return *_engine; }
    // Steps frames until no tracked request runs and no transfer is in flight.
    bool Settle(double seconds = 20);
    // A tracked request's outcome once it has finished.
    game::NetworkManager* Manager() const { return _manager; }
    // The texts of the message popups opened so far.
    std::vector<std::string> Popups() const;
    // Logs in (new or known account) and sets the login flag on success.
    game::NetworkManager::ErrorType LogIn(const std::string& id, const std::string& pw);

private:
    std::unique_ptr<engine::ClientEngine> _engine;
    game::NetworkManager* _manager = nullptr;
};

}  // namespace webapi_test

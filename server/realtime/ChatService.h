#pragma once
// pomtaro-server chat: channels per application version; every delivered text carries the
// sender's login ID and game-master flag from its ticket, never from the text itself.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/ChatProtocol.h"
#include "common/Settings.h"
#include "server/Service.h"
#include "server/realtime/EnetServerHost.h"
#include "server/realtime/TokenBucket.h"

namespace server {

class ChatService : public Service {
public:
    explicit ChatService(const common::Settings& settings);
    const char* Name() const override { return "chat"; }
    int Start(int port) override;
    void Run() override;
    void Stop() override { _net.Stop(); }

private:
    struct Client {
        ENetPeer* peer = nullptr;
        bool welcomed = false, refused = false, floodLogged = false;
        double connectedAt = 0;
        std::string loginId, version;
        bool gameMaster = false;
        std::set<std::string> channels;  // channel keys
        TokenBucket publishes;
    };

    void OnReceived(ENetPeer* peer, const uint8_t* data, size_t size);
    void HandleHello(Client& c, const uint8_t* data, size_t size);
    void HandleSubscribe(Client& c, const uint8_t* data, size_t size);
    void HandleUnsubscribe(Client& c, const uint8_t* data, size_t size);
    void HandlePublish(Client& c, const uint8_t* data, size_t size);
    void Refuse(Client& c, common::chat::Reason reason);
    void Leave(Client& c, const std::string& key);
    std::string Key(const Client& c, const std::string& channel) const { return c.version + '\n' + channel; }

    const common::Settings _settings;
    EnetServerHost _net;
    int _maxCcu = 0;
    double _peerTimeout = 0, _publishRate = 0;
    std::string _appId, _ticketSecret;
    std::map<ENetPeer*, std::unique_ptr<Client>> _clients;
    std::map<std::string, std::set<Client*>> _channels;
    double _lastSweep = 0;
};

}  // namespace server

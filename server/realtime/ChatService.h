#pragma once
// pomtaro-server chat: channels per application version; every delivered text carries the
// sender's login ID and game-master flag from its ticket, never from the text itself.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "common/ChatProtocol.h"
#include "common/Settings.h"
#include "server/Service.h"
#include "server/directory/NodeLease.h"
#include "server/directory/RedisClient.h"
#include "server/realtime/ChatFleet.h"
#include "server/realtime/EnetServerHost.h"
#include "server/realtime/NodeReports.h"
#include "server/realtime/RealtimeFigures.h"
#include "server/realtime/TicketedSessions.h"
#include "server/realtime/TokenBucket.h"

namespace server {

class ChatService : public Service, private EnetServerHost::Listener {
public:
    explicit ChatService(const common::Settings& settings);
    const char* Name() const override { return "chat"; }
    int Start(int port) override;
    void Run() override;
    void Stop() override;

private:
    // One connection, from connect to disconnect; loginId, version and gameMaster are filled when
    // the hello is accepted.
    struct Client {
        PeerId peer = 0;
        bool welcomed = false, floodLogged = false;
        std::string loginId, version;
        bool gameMaster = false;
        std::set<std::string> channels;  // channel keys
        TokenBucket publishes;
        TokenBucket channelRequests;  // subscribe and unsubscribe
    };

    void OnConnected(PeerId peer) override;
    void OnDisconnected(PeerId peer, bool goodbye) override;
    void OnReceived(PeerId peer, const uint8_t* data, size_t size) override;
    void OnTick(double now) override;
    double NextTimer() const override
    {
        return std::min(_reports.Next(), _lease ? _lease->NextTick() : std::numeric_limits<double>::infinity());
    }
    void HandleHello(Client& c, const uint8_t* data, size_t size);
    // One per request a welcomed client may send (common::chat::Request).
    void Handle(Client& c, common::chat::Subscribe& req);
    void Handle(Client& c, common::chat::Unsubscribe& req);
    void Handle(Client& c, common::chat::Publish& req);
    static EnetServerHost::Refusal RefusalFor(common::chat::Reason reason);
    void Refuse(Client& c, common::chat::Reason reason);
    void Leave(Client& c, const std::string& key);
    // A stamped message to this node's members of the channel.
    void FanOut(const std::string& key, const std::vector<uint8_t>& message);
    void Flooded(Client& c);
    std::string Key(const Client& c, const std::string& channel) const { return c.version + '\n' + channel; }

    const common::Settings _settings;
    EnetServerHost _net;
    EnetServerHost::Options _hostOptions;
    double _publishRate = 0;
    TicketedSessions _sessions;
    std::unordered_map<PeerId, std::unique_ptr<Client>> _clients;
    std::map<std::string, std::set<Client*>> _channels;
    RealtimeFigures _figures;
    RealtimeFigures::Counts _counts;  // texts published, delivered and dropped
    NodeReports _reports;
    // With directory_url: the other chat nodes, their members and the limits are shared.
    std::unique_ptr<RedisClient> _redis;
    std::unique_ptr<ChatFleet> _fleet;
    std::unique_ptr<directory::NodeLease> _lease;  // in the fleet's directory, for the operators
};

}  // namespace server

#include "common/Log.h"
#include "engine/net/Transport.h"

namespace engine::net {

namespace {

// No network: every connection is refused at once, so callers take their usual failure path.
class NullTransport : public Transport {
public:
    bool Connect(const std::string&) override
    {
        if (!_warned) common::Log::Warning("no network: this client runs offline");
        _warned = true;
        return false;
    }
    void Send(const std::vector<uint8_t>&, bool) override {}
    void Service(int, const std::function<void(const Event&)>&) override {}
    void Disconnect() override {}

private:
    bool _warned = false;
};

}  // namespace

std::unique_ptr<Transport> Transport::CreateNull() { return std::make_unique<NullTransport>(); }

}  // namespace engine::net

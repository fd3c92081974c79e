#include "tests/integration/Chatter.h"

#include <algorithm>

namespace testing_support {

Chatter::Chatter() : client(this, engine::net::Transport::CreateEnet(10000)) {}

void Chatter::OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                            const std::vector<std::string>& messages, const std::vector<bool>& gms)
{
    for (size_t i = 0; i < senders.size(); ++i) got.push_back({channel, senders[i], messages[i], gms[i]});
}

void Chatter::OnSubscribed(const std::vector<std::string>& c, const std::vector<bool>& r)
{
    subscribed.insert(subscribed.end(), c.begin(), c.end());
    results.insert(results.end(), r.begin(), r.end());
}

void Chatter::OnUnsubscribed(const std::vector<std::string>& c) { unsubscribed.insert(unsubscribed.end(), c.begin(), c.end()); }

size_t Chatter::Count(const std::string& text) const
{
    return static_cast<size_t>(std::count_if(got.begin(), got.end(), [&](const Got& g) { return g.text == text; }));
}

}  // namespace testing_support

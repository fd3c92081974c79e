#include "server/realtime/RealtimeFigures.h"

namespace server {

namespace {
// "too many connections" -> "too_many_connections", the form labels usually take.
std::string LabelOf(const char* name)
{
    std::string s = name;
    for (char& c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '_';
    return s;
}
}  // namespace

void RealtimeFigures::Mirror::Follow(uint64_t now)
{
    if (now > seen) counter->Inc(now - seen);
    seen = now;
}

void RealtimeFigures::Level::Set(metrics::Registry& r, const std::string& name, const char* help, int64_t v)
{
    if (v < 0) return;
    if (!gauge) gauge = &r.Gauges(name, help).With();
    gauge->Set(v);
}

RealtimeFigures::RealtimeFigures(const std::string& service, const char* (*reasonName)(uint32_t), uint32_t reasons)
    : _prefix("pomtaro_" + service + "_"),
      _registry(metrics::Registry::Of(service)),
      _ccu(_registry.Gauges(_prefix + "ccu", "users admitted now").With()),
      _dropped(_registry.Counters(_prefix + "dropped_peers_total", "peers refused or let go, by reason", {"reason"})),
      _reasonName(reasonName),
      _refusals(std::min(reasons, EnetServerHost::kReasonSlots))
{
    auto counter = [&](const char* name, const char* help) { return Mirror{&_registry.Counters(_prefix + name, help).With()}; };
    _bytesIn = counter("bytes_in_total", "bytes received over UDP, ENet's headers included");
    _bytesOut = counter("bytes_out_total", "bytes sent over UDP, ENet's headers included");
    _relayed = counter("relayed_calls_total", "calls (chat texts) accepted for relay");
    _deliveries = counter("deliveries_total", "copies of relayed calls queued to receivers");
    _refusedCalls = counter("refused_calls_total", "calls and requests dropped by the call table or a rate limit");
    _silent = Mirror{&_dropped.With({"silent"})};
    _handshakes = Mirror{&_dropped.With({"handshake_budget"})};
}

void RealtimeFigures::Sample(const EnetServerHost& net, const Counts& counts)
{
    _ccu.Set(net.Admitted());
    _bytesIn.Follow(net.BytesReceived());
    _bytesOut.Follow(net.BytesSent());
    _relayed.Follow(counts.relayed);
    _deliveries.Follow(counts.deliveries);
    _refusedCalls.Follow(counts.refusedCalls);
    _silent.Follow(net.SilentEvicted());
    _handshakes.Follow(net.HandshakesDropped());
    for (uint32_t r = 1; r < _refusals.size(); ++r) {
        const uint64_t n = net.Refusals(r);
        if (n == _refusals[r].seen) continue;
        if (!_refusals[r].counter) _refusals[r].counter = &_dropped.With({LabelOf(_reasonName(r))});
        _refusals[r].Follow(n);
    }
    _rooms.Set(_registry, _prefix + "rooms", "rooms open now", counts.rooms);
    _lobbyMembers.Set(_registry, _prefix + "lobby_members", "users in the lobby, in no room", counts.lobbyMembers);
    _channels.Set(_registry, _prefix + "channels", "chat channels with subscribers now", counts.channels);
}

}  // namespace server

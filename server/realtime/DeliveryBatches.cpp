#include "server/realtime/DeliveryBatches.h"

#include "common/RoomProtocol.h"

namespace server {

namespace {
// Well inside one datagram of ENet's default MTU, so that a batch is never fragmented.
constexpr size_t kMaxBatchBytes = 1100;
// A receiver sent nothing for this many windows is idle: a busy one's next call comes
// sooner than that nearly always, and waits for its company.
constexpr double kIdleWindows = 4;
}  // namespace

DeliveryBatches::DeliveryBatches(EnetServerHost& net, double window)
    : _net(net),
      _window(window),
      _sizes(metrics::Registry::Of("room")
                 .Histograms("pomtaro_room_batch_bytes", "bytes of each packet of gathered calls to one receiver",
                             {64, 128, 256, 512, 768, 1024, 1200})
                 .With())
{
}

void DeliveryBatches::Add(PeerId to, const std::vector<uint8_t>& entry, double now)
{
    Batch& batch = _pending[to];
    if (batch.bytes.size() > 1 && batch.bytes.size() + entry.size() > kMaxBatchBytes) Send(to, batch);
    const bool first = batch.bytes.empty();
    if (first) batch.bytes.push_back(static_cast<uint8_t>(common::room::Kind::CallsDelivered));
    batch.bytes.insert(batch.bytes.end(), entry.begin(), entry.end());
    if (_window <= 0) return Send(to, batch);
    if (!first) return;  // already owed, at its time
    // An idle receiver gains nothing by waiting: what it is owed goes at the end of this
    // round, together with whatever else the round brings it.
    const bool idle = now - batch.lastSent >= kIdleWindows * _window;
    batch.due = idle ? now : now + _window;
    (idle ? _thisRound.push_back(Due{to, batch.due}) : _later.push_back(Due{to, batch.due}));
}

void DeliveryBatches::Send(PeerId to, Batch& batch)
{
    if (batch.bytes.size() > 1) {
        _net.Send(to, batch.bytes, false);
        _sizes.Observe(static_cast<double>(batch.bytes.size()));
        batch.lastSent = batch.due;  // when it was meant to go: a batch that went early leaves its receiver busy
    }
    batch.bytes.clear();  // keeps its capacity for the next one
}

void DeliveryBatches::SendIfDue(const Due& d)
{
    auto it = _pending.find(d.to);
    // Gone, sent early (full, or ahead of an event), or owed again at a later time.
    if (it == _pending.end() || it->second.bytes.empty() || it->second.due != d.at) return;
    Send(d.to, it->second);
}

void DeliveryBatches::Flush(PeerId to)
{
    if (auto it = _pending.find(to); it != _pending.end()) Send(to, it->second);
}

void DeliveryBatches::FlushDue(double now)
{
    for (const Due& d : _thisRound) SendIfDue(d);
    _thisRound.clear();
    while (!_later.empty() && _later.front().at <= now) {
        SendIfDue(_later.front());
        _later.pop_front();
    }
}

double DeliveryBatches::NextFlush() const
{
    if (!_thisRound.empty()) return _thisRound.front().at;
    return _later.empty() ? std::numeric_limits<double>::infinity() : _later.front().at;
}

}  // namespace server

#include "server/realtime/DeliveryBatches.h"

#include "common/RoomProtocol.h"

namespace server {

namespace {
// Well inside one datagram of ENet's default MTU, so that a batch is never fragmented.
constexpr size_t kMaxBatchBytes = 1100;
}  // namespace

DeliveryBatches::DeliveryBatches(EnetServerHost& net, double interval)
    : _net(net),
      _interval(interval),
      _sizes(metrics::Registry::Of("room")
                 .Histograms("pomtaro_room_batch_bytes", "bytes of each packet of gathered calls to one receiver",
                             {64, 128, 256, 512, 768, 1024, 1200})
                 .With())
{
}

void DeliveryBatches::Add(PeerId to, const std::vector<uint8_t>& entry, double now)
{
    auto& batch = _pending[to];
    if (!batch.empty() && batch.size() + entry.size() > kMaxBatchBytes) Send(to, batch);
    if (batch.empty()) batch.push_back(static_cast<uint8_t>(common::room::Kind::CallsDelivered));
    batch.insert(batch.end(), entry.begin(), entry.end());
    if (_interval <= 0) return Send(to, batch);
    if (now + _interval < _due) _due = now + _interval;
}

void DeliveryBatches::Send(PeerId to, std::vector<uint8_t>& batch)
{
    if (batch.size() > 1) {
        _net.Send(to, batch, false);
        _sizes.Observe(static_cast<double>(batch.size()));
    }
    batch.clear();  // keeps its capacity for the next one
}

void DeliveryBatches::Flush(PeerId to)
{
    if (auto it = _pending.find(to); it != _pending.end()) Send(to, it->second);
}

void DeliveryBatches::FlushDue(double now)
{
    if (now < _due) return;
    for (auto& [peer, batch] : _pending) Send(peer, batch);
    _due = std::numeric_limits<double>::infinity();
}

}  // namespace server

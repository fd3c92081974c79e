#include "server/webapi/store/StoreFigures.h"

#include <string>

#include "common/Log.h"
#include "server/metrics/Metrics.h"

namespace server::webapi {

namespace {
struct Series {
    metrics::Histogram& readWaits;
    metrics::Histogram& writeWaits;
    metrics::Counter& readFailures;
    metrics::Counter& writeFailures;
};

// Most waits are well under a millisecond; a pool too small for its load shows in the tail.
std::vector<double> WaitBuckets()
{
    return {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5};
}

Series& Figures()
{
    static Series series = [] {
        auto& r = metrics::Registry::Of("webapi");
        auto& waits = r.Histograms("pomtaro_webapi_store_wait_seconds",
                                   "time a store call waited before it ran, by kind (read or write)", WaitBuckets(),
                                   {"kind"});
        auto& failures = r.Counters("pomtaro_webapi_store_failures_total",
                                    "store reads and writes that failed, by kind (each is logged)", {"kind"});
        return Series{waits.With({"read"}), waits.With({"write"}), failures.With({"read"}), failures.With({"write"})};
    }();
    return series;
}
}  // namespace

void StoreFigures::Show() { Figures(); }

void StoreFigures::Waited(StoreCall call, Clock::time_point since)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - since).count();
    (call == StoreCall::Read ? Figures().readWaits : Figures().writeWaits).Observe(seconds);
}

void StoreFigures::Failed(StoreCall call)
{
    (call == StoreCall::Read ? Figures().readFailures : Figures().writeFailures).Inc();
}

void StoreFigures::ReadFailed(const std::exception& e)
{
    common::Log::Error(std::string("store read failed: ") + e.what());
    Failed(StoreCall::Read);
}

}  // namespace server::webapi

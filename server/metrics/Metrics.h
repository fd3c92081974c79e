#pragma once
// Figures for a monitoring system, written in the Prometheus text format. Each service has
// a registry of its own, found by the service's name from anywhere in the process, so that a
// part deep inside a service counts without being handed anything. A figure is found once
// (under a lock) and kept; counting on it afterwards is one relaxed atomic operation.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server::metrics {

class Counter {
public:
    void Inc(uint64_t n = 1) { _value.fetch_add(n, std::memory_order_relaxed); }
    uint64_t Value() const { return _value.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> _value{0};
};

class Gauge {
public:
    void Set(int64_t v) { _value.store(v, std::memory_order_relaxed); }
    void Add(int64_t n) { _value.fetch_add(n, std::memory_order_relaxed); }
    int64_t Value() const { return _value.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> _value{0};
};

class Histogram {
public:
    // bounds: the buckets' upper bounds, ascending; +Inf is added.
    explicit Histogram(std::vector<double> bounds);
    void Observe(double v);

    const std::vector<double>& Bounds() const { return _bounds; }
    // Per bucket (not cumulative), the last one past every bound.
    std::vector<uint64_t> Counts() const;
    double Sum() const { return _sum.load(std::memory_order_relaxed); }

private:
    const std::vector<double> _bounds;
    std::unique_ptr<std::atomic<uint64_t>[]> _counts;
    std::atomic<double> _sum{0};
};

// One name with its help text and label names; a child per set of label values.
template <class Metric>
class Family {
public:
    Family(std::vector<std::string> labelNames, std::vector<double> bounds = {})
        : _labelNames(std::move(labelNames)), _bounds(std::move(bounds))
    {
    }
    // The figure for these label values (as many as the names), made on first use.
    Metric& With(const std::vector<std::string>& labelValues = {});

    const std::vector<std::string>& LabelNames() const { return _labelNames; }
    // Calls visit(labelValues, metric) for every child, under the family's lock.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        std::lock_guard lock(_mutex);
        for (const auto& [values, metric] : _children) visit(values, *metric);
    }

private:
    const std::vector<std::string> _labelNames;
    const std::vector<double> _bounds;
    mutable std::mutex _mutex;
    std::map<std::vector<std::string>, std::unique_ptr<Metric>> _children;
};

class Registry {
public:
    // The registry of one service ("room", "chat", "webapi"); it lives as long as the process.
    static Registry& Of(const std::string& service);

    // The family of that name, made on first use; the same name always gives the same one.
    // Names begin with pomtaro_; a counter's end in _total.
    Family<Counter>& Counters(const std::string& name, const std::string& help, std::vector<std::string> labels = {});
    Family<Gauge>& Gauges(const std::string& name, const std::string& help, std::vector<std::string> labels = {});
    Family<Histogram>& Histograms(const std::string& name, const std::string& help, std::vector<double> bounds,
                                  std::vector<std::string> labels = {});

    // Every figure in the text format (version 0.0.4), families in name order.
    std::string Render() const;

private:
    struct Entry {
        std::string help;
        std::unique_ptr<Family<Counter>> counters;
        std::unique_ptr<Family<Gauge>> gauges;
        std::unique_ptr<Family<Histogram>> histograms;
    };
    // The family in `slot` of the entry of that name, made on first use.
    template <class Metric>
    Family<Metric>& Make(std::unique_ptr<Family<Metric>> Entry::*slot, const std::string& name, const std::string& help,
                         std::vector<std::string> labels, std::vector<double> bounds = {});

    mutable std::mutex _mutex;
    std::map<std::string, Entry> _entries;
};

// Bucket bounds for durations in seconds, from a millisecond to ten seconds.
std::vector<double> SecondsBuckets();

}  // namespace server::metrics

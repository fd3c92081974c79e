#include "server/metrics/Metrics.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace server::metrics {

Histogram::Histogram(std::vector<double> bounds)
    : _bounds(std::move(bounds)), _counts(std::make_unique<std::atomic<uint64_t>[]>(_bounds.size() + 1))
{
}

void Histogram::Observe(double v)
{
    size_t i = 0;
    while (i < _bounds.size() && v > _bounds[i]) ++i;
    _counts[i].fetch_add(1, std::memory_order_relaxed);
    _sum.fetch_add(v, std::memory_order_relaxed);
}

std::vector<uint64_t> Histogram::Counts() const
{
    std::vector<uint64_t> counts(_bounds.size() + 1);
    for (size_t i = 0; i < counts.size(); ++i) counts[i] = _counts[i].load(std::memory_order_relaxed);
    return counts;
}

template <class Metric>
Metric& Family<Metric>::With(const std::vector<std::string>& labelValues)
{
    if (labelValues.size() != _labelNames.size()) throw std::logic_error("metric label values do not match its names");
    std::lock_guard lock(_mutex);
    auto& slot = _children[labelValues];
    if (!slot) {
        if constexpr (std::is_same_v<Metric, Histogram>) slot = std::make_unique<Histogram>(_bounds);
        else slot = std::make_unique<Metric>();
    }
    return *slot;
}

template class Family<Counter>;
template class Family<Gauge>;
template class Family<Histogram>;

Registry& Registry::Of(const std::string& service)
{
    static std::mutex t_mutex;
    static auto* t_registries = new std::map<std::string, Registry>();  // never destroyed: figures outlive the services
    std::lock_guard lock(t_mutex);
    return (*t_registries)[service];
}

template <class Metric>
Family<Metric>& Registry::Make(std::unique_ptr<Family<Metric>> Entry::*slot, const std::string& name,
                               const std::string& help, std::vector<std::string> labels, std::vector<double> bounds)
{
    std::lock_guard lock(_mutex);
    Entry& e = _entries[name];
    if (e.help.empty()) e.help = help;
    if (!(e.*slot)) {
        if (e.counters || e.gauges || e.histograms) throw std::logic_error("metric " + name + " has another type");
        e.*slot = std::make_unique<Family<Metric>>(std::move(labels), std::move(bounds));
    }
    return *(e.*slot);
}

Family<Counter>& Registry::Counters(const std::string& name, const std::string& help, std::vector<std::string> labels)
{
    return Make(&Entry::counters, name, help, std::move(labels));
}

Family<Gauge>& Registry::Gauges(const std::string& name, const std::string& help, std::vector<std::string> labels)
{
    return Make(&Entry::gauges, name, help, std::move(labels));
}

Family<Histogram>& Registry::Histograms(const std::string& name, const std::string& help, std::vector<double> bounds,
                                        std::vector<std::string> labels)
{
    return Make(&Entry::histograms, name, help, std::move(labels), std::move(bounds));
}

namespace {

std::string Escaped(const std::string& s, bool quote)
{
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '"' && quote) out += "\\\"";
        else out += c;
    }
    return out;
}

// {a="x",b="y"}, with an extra pair at the end when given; empty when there are none.
std::string Labels(const std::vector<std::string>& names, const std::vector<std::string>& values,
                   const std::string& extraName = "", const std::string& extraValue = "")
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (out.empty() ? "" : ",") + names[i] + "=\"" + Escaped(values[i], true) + "\"";
    if (!extraName.empty()) out += (out.empty() ? "" : ",") + extraName + "=\"" + extraValue + "\"";
    return out.empty() ? out : "{" + out + "}";
}

std::string Number(double v)
{
    if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, v).ptr;  // the shortest text that reads back the same
    return std::string(text, end);
}

}  // namespace

std::string Registry::Render() const
{
    std::lock_guard lock(_mutex);
    std::ostringstream out;
    for (const auto& [name, e] : _entries) {
        const char* type = e.counters ? "counter" : e.gauges ? "gauge" : "histogram";
        out << "# HELP " << name << " " << Escaped(e.help, false) << "\n# TYPE " << name << " " << type << "\n";
        if (e.counters)
            e.counters->ForEach([&](const auto& values, const Counter& c) {
                out << name << Labels(e.counters->LabelNames(), values) << " " << c.Value() << "\n";
            });
        if (e.gauges)
            e.gauges->ForEach([&](const auto& values, const Gauge& g) {
                out << name << Labels(e.gauges->LabelNames(), values) << " " << g.Value() << "\n";
            });
        if (e.histograms)
            e.histograms->ForEach([&](const auto& values, const Histogram& h) {
                const auto& names = e.histograms->LabelNames();
                const auto counts = h.Counts();
                uint64_t cumulative = 0;
                for (size_t i = 0; i < counts.size(); ++i) {
                    cumulative += counts[i];
                    const double bound = i < h.Bounds().size() ? h.Bounds()[i] : INFINITY;
                    out << name << "_bucket" << Labels(names, values, "le", Number(bound)) << " " << cumulative << "\n";
                }
                out << name << "_sum" << Labels(names, values) << " " << Number(h.Sum()) << "\n";
                out << name << "_count" << Labels(names, values) << " " << cumulative << "\n";
            });
    }
    return out.str();
}

std::vector<double> SecondsBuckets() { return {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10}; }

}  // namespace server::metrics

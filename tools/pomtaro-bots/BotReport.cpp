#include "tools/pomtaro-bots/BotReport.h"

#include <cmath>
#include <cstdio>

#include "common/JsonRecord.h"

namespace bots {

namespace {
// Texts come from servers and popups: never let a stray byte break the line.
std::string Dump(const nlohmann::ordered_json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
}  // namespace

std::string SummaryJson(double seconds, const std::vector<BotResult>& bots)
{
    nlohmann::ordered_json out;
    out["seconds"] = seconds;
    out["bots"] = common::JsonWriter::Value(bots);
    return Dump(out);
}

std::string EventJson(const DeathEvent& e)
{
    nlohmann::ordered_json out;
    out["t"] = std::round(e.t * 1000) / 1000;
    out["room"] = e.room;
    out["victim"] = e.victim;
    out["killer"] = e.killer ? nlohmann::ordered_json(*e.killer) : nlohmann::ordered_json(nullptr);
    out["victimRate"] = e.victimRate;
    out["killerRate"] = e.killer ? nlohmann::ordered_json(e.killerRate) : nlohmann::ordered_json(nullptr);
    return Dump(out);
}

std::string ResultTable(const std::vector<BotResult>& bots)
{
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "%-18s %6s %6s %6s %8s\n", "login ID", "kills", "deaths", "rate", "points");
    out += line;
    for (const BotResult& b : bots) {
        std::snprintf(line, sizeof line, "%-18s %6u %6u %6d %8u%s\n", b.id.c_str(), b.kills, b.deaths, b.rate, b.points,
                      b.errors.empty() ? "" : "  (errors)");
        out += line;
    }
    return out;
}

}  // namespace bots

#include "tools/pomtaro-bots/BotFleet.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "common/Settings.h"

namespace bots {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kCeaseFireSeconds = 3;  // no new shots before the end, so every kill is counted on both sides

const char* const kNames[] = {"たま", "みけ", "くろ", "しろ", "とら", "ぶち", "ちゃちゃ", "こてつ", "むぎ", "そら", "もも", "きなこ"};

size_t Utf8Length(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The services' host in a "host:port" address or a URL, the port and scheme kept.
std::string WithHost(const std::string& address, const std::string& host)
{
    std::string::size_type start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::string::size_type end = address.find_first_of(":/", start);
    return address.substr(0, start) + host + (end == std::string::npos ? "" : address.substr(end));
}

std::string TempFolder()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "pomtaro-bots-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    return tmpl;
}

}  // namespace

common::Settings BotSettings(const std::string& configFile, const std::string& host)
{
    common::Settings out = common::Settings::Load(configFile);
    if (!host.empty())
        for (auto key : {common::setting::webapi_url, common::setting::room_address, common::setting::chat_address})
            out.Set(key, WithHost(out.Get(key), host));
    return out;
}

BotFleet::BotFleet(const BotOptions& options, common::Settings settings)
    : _options(options), _settings(std::move(settings))
{
    if (Utf8Length(_options.room) > 16) throw std::runtime_error("a room name has at most 16 characters");
    if (_options.dataDir.empty()) {
        _dataDir = TempFolder();
        _ownDataDir = true;
    } else {
        _dataDir = _options.dataDir;
        std::filesystem::create_directories(_dataDir);
    }
    if (!_options.screenshots.empty()) std::filesystem::create_directories(_options.screenshots);
    if (!_options.events.empty()) {
        _events.open(_options.events, std::ios::trunc);
        if (!_events) throw std::runtime_error("cannot write " + _options.events);
    }
    if (_options.seed == 0) _options.seed = std::random_device{}() | 1ull << 40;
    _start = Clock::now();
    for (BotPlan& plan : MakePlans()) {
        std::string dir = (std::filesystem::path(_dataDir) / plan.loginId).string();
        std::filesystem::create_directories(dir);
        bool offscreen = !plan.screenshotDir.empty();
        _clients.push_back(std::make_unique<BotClient>(std::move(plan), _settings, dir, offscreen, _phase));
    }
}

BotFleet::~BotFleet()
{
    _phase = BotPhase::Stop;
    _clients.clear();
    if (_ownDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }
}

std::vector<BotPlan> BotFleet::MakePlans()
{
    std::mt19937_64 random(_options.seed);
    std::vector<std::pair<std::string, std::string>> accounts;
    if (!_options.accounts.empty()) {
        std::ifstream in(_options.accounts);
        if (!in) throw std::runtime_error("cannot read " + _options.accounts);
        for (std::string id, pw; in >> id >> pw;) accounts.emplace_back(id, pw);
        if (accounts.size() < static_cast<size_t>(_options.count))
            throw std::runtime_error(_options.accounts + " holds fewer accounts than --count");
    }
    char tag[8];
    std::snprintf(tag, sizeof tag, "%04x", static_cast<unsigned>(_options.seed % 0xffff));
    const std::string prefix = std::string("bot") + tag + "-";
    auto roomName = [&](int group) {
        std::string base = _options.room.empty() ? std::string("ボット") + tag : _options.room;
        if (group == 0 && !_options.room.empty()) return base;
        std::string suffix = "-" + std::to_string(group + 1);
        while (Utf8Length(base) + suffix.size() > 16) {
            base.pop_back();
            while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80) base.pop_back();
            if (!base.empty() && static_cast<unsigned char>(base.back()) >= 0xC0) base.pop_back();
        }
        return base + suffix;
    };
    std::vector<BotPlan> plans;
    for (int i = 0; i < _options.count; ++i) {
        BotPlan p;
        p.index = i;
        if (!accounts.empty()) {
            p.loginId = accounts[i].first;
            p.password = accounts[i].second;
        } else {
            p.loginId = prefix + std::to_string(i + 1);
            static const char kChars[] = "abcdefghijkmnopqrstuvwxyz23456789";
            for (int k = 0; k < 12; ++k) p.password += kChars[random() % (sizeof kChars - 1)];
        }
        p.nickname = std::string(kNames[i % std::size(kNames)]) + std::to_string(i + 1);
        int group = i / _options.roomSize;
        p.room = roomName(group);
        p.createsRoom = i % _options.roomSize == 0;
        p.roomSize = _options.roomSize;
        p.seed = random();
        // One bot in four goes back to the lobby once in a while and comes in again.
        if (i % 4 == 3 && _options.seconds >= 40)
            p.leaveAfter = std::uniform_real_distribution<double>(0.3, 0.5)(random) * std::min(_options.seconds, 240.0);
        if (i == 0 && !_options.screenshots.empty()) p.screenshotDir = _options.screenshots;
        p.screenshotEvery = _options.screenshotEvery;
        p.dropAt = _options.dropAt;
        p.dropFor = _options.dropFor;
        p.start = _start;
        p.onDeath = [this](const DeathEvent& e) { OnDeath(e); };
        plans.push_back(std::move(p));
    }
    return plans;
}

int BotFleet::Deaths()
{
    std::lock_guard<std::mutex> lock(_eventsMutex);
    return _deaths;
}

void BotFleet::OnDeath(const DeathEvent& e)
{
    std::lock_guard<std::mutex> lock(_eventsMutex);
    ++_deaths;
    if (_events.is_open()) _events << EventJson(e) << "\n" << std::flush;
}

void BotFleet::Run(const std::function<void(const std::string&)>& progress, const std::function<bool()>& stop)
{
    const Clock::time_point start = _start;
    // Spread the logins a little, as players arrive.
    const auto gap = std::chrono::duration<double>(std::clamp(8.0 / _options.count, 0.05, 0.5));
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    size_t started = 0;
    double nextProgress = 5;
    double end = _options.seconds;
    for (;;) {
        double t = elapsed();
        while (started < _clients.size() && t >= gap.count() * started) _clients[started++]->Start();
        if (t >= end) break;
        // Asked to stop early: the same cease-fire first.
        if (stop && end == _options.seconds && stop()) end = std::min(end, t + kCeaseFireSeconds);
        if (t >= end - kCeaseFireSeconds) _phase = BotPhase::CeaseFire;
        if (progress && t >= nextProgress) {
            int inBattle = 0;
            uint32_t kills = 0;
            for (size_t i = 0; i < started; ++i) {
                BotStatus s = _clients[i]->Status();
                inBattle += s.inBattle;
                kills += s.kills;
            }
            int deaths = Deaths();
            char line[160];
            std::snprintf(line, sizeof line, "bots: %d of %d in battle, %d deaths so far, %.0f s left", inBattle,
                          static_cast<int>(_clients.size()), deaths, std::max(0.0, end - t));
            progress(line);
            nextProgress += 5;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    while (started < _clients.size()) _clients[started++]->Start();
    _phase = BotPhase::Stop;
    for (auto& c : _clients) c->Join();
    _elapsed = elapsed();
    _results.clear();
    for (auto& c : _clients) _results.push_back(c->Result());
}

bool BotFleet::AllWell() const
{
    if (_results.empty()) return false;
    for (const BotResult& r : _results)
        if (!r.reachedBattle || !r.errors.empty()) return false;
    return true;
}

}  // namespace bots

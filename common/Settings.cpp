#include "common/Settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace common {

namespace {
// 0 asks the system for a free port; below 1024 are the system's own.
constexpr IntRange kPort{1024, 65535, true};
}  // namespace

const std::vector<SettingInfo>& AllSettings()
{
    // The defaults are the loopback setup; a deployment overrides every secret.
    static const std::vector<SettingInfo> t_settings = {
        {"webapi_url", "http://127.0.0.1:7700", "base URL of the web API (paths under /Pomtaro/)", false},
        {"app_page_url", "http://127.0.0.1:7700/app/", "base URL of the app's store page", false},
        {"client_key", "pomtaro-loopback-key", "web API client key, sent as the form field the_key", true},
        {"room_address", "127.0.0.1:7701", "room service host:port", false},
        {"room_app_id", "pomtaro-room", "room service application id", false},
        {"chat_address", "127.0.0.1:7702", "chat service host:port", false},
        {"chat_app_id", "pomtaro-chat", "chat service application id", false},
        {"ad_banner_id", "test-banner", "ad unit id of the banner", false},
        {"ad_interstitial_id", "test-interstitial", "ad unit id of the interstitial", false},
        {"ad_test_device_id", "", "device id that gets test ads", false},
        {"save_key", "pomtaroloopbacksavekey0000000000", "key of the encrypted save file (32 lower-case letters and digits)", true},
        {"ticket_secret", "pomtaro-loopback-ticket-secret", "HMAC secret shared by the web API and the real-time services", true},
        {"font_file", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "Japanese UI font", false},
        {"fullscreen", "0", "1: the client's window starts full screen (F11 switches)", false},
        {"debug_tools", "0", "1: the client starts with its debug overlay, labels and boxes on (F3 switches)", false},
        {"app_version", "1.0.0", "the app's version text; clients of different versions never meet", false},
        {"data_dir", "", "persistent data directory (empty: ~/.local/share/pomtaro/server for the services and "
                         "pomtaro-admin, .../pomtaro/client for the game; XDG_DATA_HOME moves both)", false},
        {"store_url", "", "the web API's store: empty for SQLite in the data directory, or postgresql://USER@HOST:PORT/DB "
                          "(libpq's URI forms; ?host=/socket/dir for a Unix socket)", true},
        {"store_connections", "16", "PostgreSQL connections one web API node keeps (a quarter write, in batches; the rest read)", false,
         IntRange{2, 1024}},
        {"webapi_port", "7700", "web API HTTP port (0 picks a free one)", false, kPort},
        {"room_port", "7701", "room service UDP port (0 picks a free one)", false, kPort},
        {"chat_port", "7702", "chat service UDP port (0 picks a free one)", false, kPort},
        {"max_ccu", "4000", "concurrent users one real-time service accepts", false, IntRange{1, 30000}},
        {"session_timeout", "120", "seconds a web session lives without requests", false, IntRange{1, 86400}},
        {"webapi_bind", "127.0.0.1", "address the web API listens on", false},
        {"webapi_threads", "64", "web API threads that run requests (started as needed, ended when idle)", false,
         IntRange{1, 1024}},
        {"webapi_io_threads", "2", "web API threads that serve the connections", false, IntRange{1, 64}},
        {"webapi_idle_timeout", "10", "seconds a kept-alive web API connection may wait between requests", false,
         IntRange{1, 3600}},
        {"webapi_request_timeout", "10", "seconds a client has to send a whole request, and to take its answer", false,
         IntRange{1, 3600}},
        {"webapi_max_connections", "16384", "open web API connections in all; more are closed at once", false,
         IntRange{16, 1000000}},
        {"webapi_connections_per_address", "64", "open web API connections from one address (0: no cap; behind a proxy, 0)",
         false, IntRange{0, 1000000}},
        {"webapi_logins_per_minute", "120", "password checks one address may ask for a minute, in bursts of a sixth (0: no cap)",
         false, IntRange{0, 1000000}},
        {"webapi_accounts_per_hour", "30", "new accounts one address may create an hour (0: no cap)", false,
         IntRange{0, 1000000}},
        {"webapi_reports_per_hour", "20", "player reports one account, and one address, may send an hour (0: no cap)",
         false, IntRange{0, 1000000}},
        {"webapi_report_bytes_per_hour", "4194304",
         "bytes of player reports one account, and one address, may send an hour (0: no cap)", false,
         IntRange{0, 1000000000}},
        {"webapi_login_threads", "2", "web API threads that hash passwords (logins wait for them)", false, IntRange{1, 64}},
        {"pwhash_opslimit", "2", "Argon2id passes per password hash", false, IntRange{1, 100}},
        {"pwhash_memlimit_kib", "19456", "Argon2id memory per password hash, KiB (19 MiB with 2 passes: the OWASP baseline)", false, IntRange{8, 4194304}},
        {"ticket_lifetime", "600", "seconds a real-time ticket from the web API stays valid", false, IntRange{1, 86400}},
        {"peer_timeout", "10", "seconds without any traffic before a real-time peer is dropped", false, IntRange{1, 3600}},
        {"hello_timeout", "5", "seconds a new real-time peer has to show a valid ticket", false, IntRange{1, 3600}},
        {"max_peers_per_address", "16", "real-time connections one address may hold at once (0: no cap)", false,
         IntRange{0, 1000000}},
        {"max_pending_per_address", "8",
         "real-time connections one address may hold before it has shown a ticket (0: no cap; none either when "
         "max_peers_per_address is 0)",
         false, IntRange{0, 1000000}},
        {"silent_peer_timeout_ms", "1000",
         "milliseconds a new real-time peer may stay silent before it is let go (it has sent no hello)", false,
         IntRange{50, 3600000}},
        {"handshakes_per_address", "20",
         "new real-time connections one address may start a second, in bursts of max_peers_per_address (0: no "
         "budget; none either when max_peers_per_address is 0)",
         false, IntRange{0, 1000000}},
        {"lobby_interval_ms", "1000", "milliseconds over which the room service gathers room list changes for the lobby",
         false, IntRange{0, 600000}},
        {"delivery_batch_ms", "12",
         "the longest, in milliseconds, a transform or other superseded call waits to share a packet with others "
         "due to the same receiver; only a busy receiver waits, an idle one gets its calls at once (0: each goes "
         "at once, in a packet of its own)",
         false, IntRange{0, 1000}},
        {"room_call_rate", "40", "remote calls per second one room member may send (bursts of twice that)", false, IntRange{1, 100000}},
        {"chat_publish_rate", "12", "chat texts per minute one user may publish (bursts of 3)", false, IntRange{1, 100000}},
        {"link_url", "http://127.0.0.1:7700",
         "the web API as the room and chat services reach it, for revoked tickets and witnessed kills (empty: none; "
         "all: the web API of the same process)",
         false},
        {"link_poll_ms", "200", "milliseconds between a real-time service's questions to the web API", false,
         IntRange{20, 10000}},
        {"room_password_tries", "5", "wrong room passwords one account may try a minute, on any connection (0: no cap)",
         false, IntRange{0, 1000000}},
        {"room_password_room_tries", "20",
         "wrong passwords one room takes a minute; past them, accounts that failed on it are refused unchecked (0: no "
         "cap)",
         false, IntRange{0, 1000000}},
        {"kill_min_alive_ms", "1000",
         "milliseconds a tank must have lived since it entered or respawned for its death to be a kill", false,
         IntRange{0, 600000}},
        {"kill_pair_limit", "3",
         "kills of one victim by one killer that count towards records in each kill_pair_window (0: no cap)", false,
         IntRange{0, 1000000}},
        {"kill_pair_window", "600", "seconds over which kill_pair_limit counts", false, IntRange{1, 86400}},
        {"vouch_results", "1",
         "1: the web API stores battle results only as the room service saw them; 0: as the client reports them", false,
         IntRange{0, 1}},
    };
    return t_settings;
}

namespace {

const SettingInfo* Find(const std::string& key)
{
    for (const auto& s : AllSettings())
        if (key == s.key) return &s;
    return nullptr;
}

// Throws unless the value suits the setting.
void Check(const SettingInfo& info, const std::string& value)
{
    if (!info.range) return;
    const IntRange& r = *info.range;
    long long v = 0;
    bool integer = false;
    try {
        size_t used = 0;
        v = std::stoll(value, &used);
        integer = used == value.size() && !value.empty() && value[0] != '+' && value[0] != ' ';
    } catch (const std::exception&) {
    }
    if (integer && ((v >= r.min && v <= r.max) || (r.orZero && v == 0))) return;
    throw std::runtime_error("setting " + std::string(info.key) + " must be " + (r.orZero ? "0 or " : "") +
                             "an integer from " + std::to_string(r.min) + " to " + std::to_string(r.max) + ", not \"" +
                             value + "\"");
}

std::string EnvName(const std::string& key)
{
    std::string name = "POMTARO_";
    for (char c : key) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name;
}

}  // namespace

Settings::Settings()
{
    for (const auto& s : AllSettings()) _values[s.key] = s.defaultValue;
}

Settings Settings::Load(const std::string& configFile)
{
    Settings settings;
    if (!configFile.empty()) {
        std::ifstream in(configFile);
        if (!in) throw std::runtime_error("cannot read config file " + configFile);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object())
            throw std::runtime_error("config file " + configFile + " is not a JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const auto& v = it.value();
            std::string text;
            if (v.is_string()) text = v.get<std::string>();
            else if (v.is_number() || v.is_boolean()) text = v.dump();
            else throw std::runtime_error("config key " + it.key() + " must be a string or number");
            try {
                settings.Set(it.key(), text);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(std::string(e.what()) + " (in " + configFile + ")");
            }
        }
    }
    for (const auto& s : AllSettings())
        if (const char* env = std::getenv(EnvName(s.key).c_str())) {
            try {
                settings.Set(s.key, env);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(std::string(e.what()) + " (from " + EnvName(s.key) + ")");
            }
        }
    return settings;
}

void Settings::Set(const std::string& key, const std::string& value)
{
    const SettingInfo* info = Find(key);
    if (!info) throw std::runtime_error("unknown setting " + key);
    Check(*info, value);
    _values[key] = value;
}

const std::string& Settings::Get(const std::string& key) const
{
    auto it = _values.find(key);
    if (it == _values.end()) throw std::runtime_error("unknown setting " + key);
    return it->second;
}

int Settings::GetInt(const std::string& key) const
{
    const std::string& text = Get(key);
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error("setting " + key + " is not an integer: " + text);
}

double Settings::GetDouble(const std::string& key) const
{
    const std::string& text = Get(key);
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error("setting " + key + " is not a number: " + text);
}

std::string Settings::Describe()
{
    std::ostringstream out;
    for (const auto& s : AllSettings()) {
        out << "  " << s.key << " (" << EnvName(s.key) << ")  " << s.description;
        if (!s.secret) out << " [default: " << s.defaultValue << "]";
        out << "\n";
    }
    return out.str();
}

std::string DataDir(const Settings& settings, const std::string& part)
{
    const std::string& set = settings.Get("data_dir");
    if (!set.empty()) return set;
    std::string root;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) root = std::string(xdg) + "/pomtaro";
    else if (const char* home = std::getenv("HOME"); home && *home) root = std::string(home) + "/.local/share/pomtaro";
    else root = "./pomtaro-data";
    return root + "/" + part;
}

}  // namespace common

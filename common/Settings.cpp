#include "common/Settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace common {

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
        {"data_dir", "", "persistent data directory (empty: XDG data home)", false},
        {"webapi_port", "7700", "web API HTTP port (0 picks a free one)", false},
        {"room_port", "7701", "room service UDP port (0 picks a free one)", false},
        {"chat_port", "7702", "chat service UDP port (0 picks a free one)", false},
        {"max_ccu", "4000", "concurrent users one real-time service accepts", false},
        {"session_timeout", "120", "seconds a web session lives without requests", false},
        {"webapi_bind", "127.0.0.1", "address the web API listens on", false},
        {"webapi_threads", "256", "web API HTTP workers; each open connection holds one", false},
        {"webapi_login_threads", "2", "web API threads that hash passwords (logins wait for them)", false},
        {"pwhash_opslimit", "2", "Argon2id passes per password hash", false},
        {"pwhash_memlimit_kib", "19456", "Argon2id memory per password hash, KiB (19 MiB with 2 passes: the OWASP baseline)", false},
        {"ticket_lifetime", "600", "seconds a real-time ticket from the web API stays valid", false},
        {"peer_timeout", "10", "seconds without any traffic before a real-time peer is dropped", false},
        {"room_call_rate", "40", "remote calls per second one room member may send (bursts of twice that)", false},
        {"chat_publish_rate", "12", "chat texts per minute one user may publish (bursts of 3)", false},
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
            settings.Set(it.key(), text);
        }
    }
    for (const auto& s : AllSettings())
        if (const char* env = std::getenv(EnvName(s.key).c_str())) settings._values[s.key] = env;
    return settings;
}

void Settings::Set(const std::string& key, const std::string& value)
{
    if (!Find(key)) throw std::runtime_error("unknown setting " + key);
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

}  // namespace common

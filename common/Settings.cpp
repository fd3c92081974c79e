#include "common/Settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace common {

const std::vector<SettingInfo>& AllSettings()
{
#define POMTARO_TEXT_INFO(key, def, description) {#key, def, description, false},
#define POMTARO_SECRET_INFO(key, def, description) {#key, def, description, true},
#define POMTARO_INT_INFO(key, def, range, description) {#key, def, description, false, range},
#define POMTARO_MAYBE_INFO(key, def, range, description) {#key, def, description, false, range, true},
    static const std::vector<SettingInfo> t_settings = {
        POMTARO_SETTINGS(POMTARO_TEXT_INFO, POMTARO_SECRET_INFO, POMTARO_INT_INFO, POMTARO_TEXT_INFO, POMTARO_MAYBE_INFO)};
#undef POMTARO_TEXT_INFO
#undef POMTARO_SECRET_INFO
#undef POMTARO_INT_INFO
#undef POMTARO_MAYBE_INFO
    return t_settings;
}

namespace {

std::optional<SettingId> Find(const std::string& key)
{
    const auto& all = AllSettings();
    for (size_t i = 0; i < all.size(); ++i)
        if (key == all[i].key) return static_cast<SettingId>(i);
    return std::nullopt;
}

// The integer a setting holds; throws naming the setting otherwise.
int ParseInt(const SettingInfo& info, const std::string& text)
{
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error("setting " + std::string(info.key) + " is not an integer: " + text);
}

// Throws unless the value suits the setting.
void Check(const SettingInfo& info, const std::string& value)
{
    if (!info.range || (info.mayBeEmpty && value.empty())) return;
    if (value.empty() && !*info.defaultValue) return;  // an integer that is off by default may be off again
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

// "room_port" becomes "POMTARO_ROOM_PORT". Only a to z change, whatever the locale; digits and
// underscores stay. Load and Describe both use this, so the help shows the names that are really
// read.
std::string EnvName(const std::string& key)
{
    std::string name = "POMTARO_";
    for (char c : key) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name;
}

}  // namespace

Settings::Settings()
{
    for (const auto& s : AllSettings()) _values.emplace_back(s.defaultValue);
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
                settings.SetNamed(it.key(), text);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(std::string(e.what()) + " (in " + configFile + ")");
            }
        }
    }
    for (const auto& s : AllSettings())
        if (const char* env = std::getenv(EnvName(s.key).c_str())) {
            try {
                settings.SetNamed(s.key, env);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(std::string(e.what()) + " (from " + EnvName(s.key) + ")");
            }
        }
    return settings;
}

void Settings::Assign(SettingId id, const std::string& value)
{
    Check(AllSettings()[Index(id)], value);
    _values[Index(id)] = value;
}

void Settings::SetNamed(const std::string& key, const std::string& value)
{
    auto id = Find(key);
    if (!id) throw std::runtime_error("unknown setting " + key);
    Assign(*id, value);
}

const std::string& Settings::GetNamed(const std::string& key) const
{
    auto id = Find(key);
    if (!id) throw std::runtime_error("unknown setting " + key);
    return _values[Index(*id)];
}

int Settings::Get(SettingKey<int> key) const { return ParseInt(AllSettings()[Index(key.id)], _values[Index(key.id)]); }

std::optional<int> Settings::Get(SettingKey<std::optional<int>> key) const
{
    const std::string& text = _values[Index(key.id)];
    if (text.empty()) return std::nullopt;
    return ParseInt(AllSettings()[Index(key.id)], text);
}

bool Settings::Get(SettingKey<bool> key) const
{
    return ParseInt(AllSettings()[Index(key.id)], _values[Index(key.id)]) != 0;
}

// Lists the declared defaults, not the values in use, so it needs no Settings object. For a secret
// even the default is left out.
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
    const std::string& set = settings.Get(setting::data_dir);
    if (!set.empty()) return set;
    std::string root;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) root = std::string(xdg) + "/pomtaro";
    else if (const char* home = std::getenv("HOME"); home && *home) root = std::string(home) + "/.local/share/pomtaro";
    else root = "./pomtaro-data";
    return root + "/" + part;
}

}  // namespace common

#pragma once
// Every setting is declared once in SettingList.h (key, default, range, description); that
// table feeds the typed keys below, --help, the config file and the environment overrides.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace common {

// The values an integer setting may take: min..max, or 0 as well when orZero.
struct IntRange {
    long long min;
    long long max;
    bool orZero = false;
};

constexpr IntRange Between(long long min, long long max) { return IntRange{min, max}; }
// 0 asks the system for a free port; below 1024 are the system's own.
constexpr IntRange kPort{1024, 65535, true};

}  // namespace common

#include "common/SettingList.h"

namespace common {

struct SettingInfo {
    const char* key;
    const char* defaultValue;
    const char* description;
    bool secret = false;  // never logged or printed
    std::optional<IntRange> range = std::nullopt;  // an integer setting
    bool mayBeEmpty = false;                       // an integer setting that may be left empty
};

const std::vector<SettingInfo>& AllSettings();

// The settings in table order, so that a key is an index.
enum class SettingId : int {
#define POMTARO_SETTING_ID(key, ...) key,
    POMTARO_SETTINGS(POMTARO_SETTING_ID, POMTARO_SETTING_ID, POMTARO_SETTING_ID, POMTARO_SETTING_ID, POMTARO_SETTING_ID)
#undef POMTARO_SETTING_ID
};

// A setting whose value reads as T: std::string, int, bool for a flag, or an int that may be
// left empty.
template <class T>
struct SettingKey {
    SettingId id;
};

namespace setting {
#define POMTARO_TEXT_KEY(key, ...) inline constexpr SettingKey<std::string> key{SettingId::key};
#define POMTARO_INT_KEY(key, ...) inline constexpr SettingKey<int> key{SettingId::key};
#define POMTARO_FLAG_KEY(key, ...) inline constexpr SettingKey<bool> key{SettingId::key};
#define POMTARO_MAYBE_KEY(key, ...) inline constexpr SettingKey<std::optional<int>> key{SettingId::key};
POMTARO_SETTINGS(POMTARO_TEXT_KEY, POMTARO_TEXT_KEY, POMTARO_INT_KEY, POMTARO_FLAG_KEY, POMTARO_MAYBE_KEY)
#undef POMTARO_TEXT_KEY
#undef POMTARO_INT_KEY
#undef POMTARO_FLAG_KEY
#undef POMTARO_MAYBE_KEY
}  // namespace setting

template <class T>
const char* SettingName(SettingKey<T> key)
{
    return AllSettings()[static_cast<size_t>(key.id)].key;
}

class Settings {
public:
    // Built-in defaults only.
    Settings();

    // Defaults, then the JSON object in configFile (if not empty), then POMTARO_<KEY>
    // environment variables. Throws std::runtime_error with a clear message on a bad file,
    // an unknown key or a value out of its setting's range.
    static Settings Load(const std::string& configFile);

    const std::string& Get(SettingKey<std::string> key) const { return _values[Index(key.id)]; }
    int Get(SettingKey<int> key) const;
    bool Get(SettingKey<bool> key) const;
    std::optional<int> Get(SettingKey<std::optional<int>> key) const;

    // Integers out of range throw, naming the setting and the value.
    template <class T>
    void Set(SettingKey<T> key, const std::string& value)
    {
        Assign(key.id, value);
    }

    // The same by the key's name, for names that come from outside (the config file, a
    // command line); an unknown name throws.
    const std::string& GetNamed(const std::string& key) const;
    void SetNamed(const std::string& key, const std::string& value);

    // "key = value" lines for --help style listings; secrets are shown as "(set)".
    static std::string Describe();

private:
    static size_t Index(SettingId id) { return static_cast<size_t>(id); }
    void Assign(SettingId id, const std::string& value);

    std::vector<std::string> _values;  // by SettingId
};

// Where a program keeps its files: the data_dir setting when set, else the XDG data home's
// pomtaro/ folder (~/.local/share/pomtaro) and in it `part`: "server" for the services and
// pomtaro-admin, "client" for the game. scripts/play uses the same folders.
std::string DataDir(const Settings& settings, const std::string& part);

}  // namespace common

#pragma once
// Every setting is declared once in Settings.cpp (key, default, description); that table
// feeds --help, the config file and the environment overrides.
#include <cstdint>
#include <map>
#include <optional>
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

struct SettingInfo {
    const char* key;
    const char* defaultValue;
    const char* description;
    bool secret = false;  // never logged or printed
    std::optional<IntRange> range = std::nullopt;  // an integer setting
};

const std::vector<SettingInfo>& AllSettings();

class Settings {
public:
    // Built-in defaults only.
    Settings();

    // Defaults, then the JSON object in configFile (if not empty), then POMTARO_<KEY>
    // environment variables. Throws std::runtime_error with a clear message on a bad file,
    // an unknown key or a value out of its setting's range.
    static Settings Load(const std::string& configFile);

    // Applies one key (used for command-line flags such as --data-dir). Unknown keys and
    // integers out of range throw, naming the setting and the value.
    void Set(const std::string& key, const std::string& value);

    const std::string& Get(const std::string& key) const;
    int GetInt(const std::string& key) const;
    double GetDouble(const std::string& key) const;

    // "key = value" lines for --help style listings; secrets are shown as "(set)".
    static std::string Describe();

private:
    std::map<std::string, std::string> _values;
};

// Where a program keeps its files: the data_dir setting when set, else the XDG data home's
// pomtaro/ folder (~/.local/share/pomtaro) and in it `part`: "server" for the services and
// pomtaro-admin, "client" for the game. scripts/play uses the same folders.
std::string DataDir(const Settings& settings, const std::string& part);

}  // namespace common

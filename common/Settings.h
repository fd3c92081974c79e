#pragma once
// Every setting is declared once in Settings.cpp (key, default, description); that table
// feeds --help, the config file and the environment overrides.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace common {

struct SettingInfo {
    const char* key;
    const char* defaultValue;
    const char* description;
    bool secret;  // never logged or printed
};

const std::vector<SettingInfo>& AllSettings();

class Settings {
public:
    // Built-in defaults only.
    Settings();

    // Defaults, then the JSON object in configFile (if not empty), then POMTARO_<KEY>
    // environment variables. Throws std::runtime_error with a clear message on a bad file
    // or an unknown key.
    static Settings Load(const std::string& configFile);

    // Applies one key (used for command-line flags such as --data-dir). Unknown keys throw.
    void Set(const std::string& key, const std::string& value);

    const std::string& Get(const std::string& key) const;
    int GetInt(const std::string& key) const;
    double GetDouble(const std::string& key) const;

    // "key = value" lines for --help style listings; secrets are shown as "(set)".
    static std::string Describe();

private:
    std::map<std::string, std::string> _values;
};

}  // namespace common

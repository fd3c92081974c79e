#include "tools/pomtaro-flood/FloodOptions.h"

#include <iostream>
#include <stdexcept>

namespace flood {

bool ReadOptions(common::CommandLine& line, const std::vector<std::string>& args, std::string& error)
{
    try {
        line.Parse(args);
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    return !line.HelpAsked();
}

int UsageExit(const char* mode, const common::CommandLine& line, const std::string& error)
{
    if (!error.empty()) std::cerr << "pomtaro-flood " << mode << ": " << error << "\n";
    (error.empty() ? std::cout : std::cerr) << line.Usage();
    return error.empty() ? 0 : 2;
}

std::optional<common::Settings> LoadSettings(const char* mode, const std::string& file)
{
    try {
        return common::Settings::Load(file);
    } catch (const std::exception& e) {
        std::cerr << "pomtaro-flood " << mode << ": " << e.what() << "\n";
        return std::nullopt;
    }
}

void ReadTarget(const std::string& value, std::string& host, int& port)
{
    const size_t colon = value.rfind(':');
    try {
        if (colon != std::string::npos && colon != 0) {
            size_t used = 0;
            const std::string digits = value.substr(colon + 1);
            port = std::stoi(digits, &used);
            if (used == digits.size()) {
                host = value.substr(0, colon);
                return;
            }
        }
    } catch (const std::exception&) {
    }
    throw std::invalid_argument("--target needs HOST:PORT, not '" + value + "'");
}

}  // namespace flood

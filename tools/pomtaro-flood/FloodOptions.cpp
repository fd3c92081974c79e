#include "tools/pomtaro-flood/FloodOptions.h"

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

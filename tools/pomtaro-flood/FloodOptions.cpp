#include "tools/pomtaro-flood/FloodOptions.h"

#include <stdexcept>

namespace flood {

bool ReadOptions(const std::vector<std::string>& args,
                 const std::function<bool(const std::string& name, const std::string& value)>& take, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") return false;
        if (i + 1 >= args.size()) {
            error = "missing value for " + name;
            return false;
        }
        const std::string& value = args[++i];
        try {
            if (!take(name, value)) {
                error = "unknown option " + name;
                return false;
            }
        } catch (const std::exception&) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    return true;
}

void ReadTarget(const std::string& value, std::string& host, int& port)
{
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) throw std::invalid_argument(value);
    host = value.substr(0, colon);
    port = std::stoi(value.substr(colon + 1));
}

}  // namespace flood

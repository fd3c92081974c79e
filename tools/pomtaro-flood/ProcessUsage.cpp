#include "tools/pomtaro-flood/ProcessUsage.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace flood {

double ResidentMiB(int pid)
{
    if (pid <= 0) return -1;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // the line is in kB
    return -1;
}

double CpuSeconds(int pid)
{
    if (pid <= 0) return -1;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');  // the name may hold blanks; the fields follow it
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)  // utime and stime are fields 14 and 15
        if (i >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

int Threads(int pid)
{
    if (pid <= 0) return -1;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

MemoryWatch::MemoryWatch(int pid) : _pid(pid)
{
    if (pid <= 0) return;
    _thread = std::thread([this] {
        while (!_stop.load()) {
            const double now = ResidentMiB(_pid);
            if (now > _peak.load()) _peak.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
}

MemoryWatch::~MemoryWatch()
{
    _stop.store(true);
    if (_thread.joinable()) _thread.join();
}

}  // namespace flood

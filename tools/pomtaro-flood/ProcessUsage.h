#pragma once
// What a server process uses while an attack runs (or while idle): its resident memory, its
// CPU time and its threads.
#include <atomic>
#include <thread>

namespace flood {

// VmRSS of the process in MiB, or -1 when it cannot be read.
double ResidentMiB(int pid);
// CPU seconds (user and system) the process has used so far, or -1 when it cannot be read.
double CpuSeconds(int pid);
// Threads of the process, or -1 when it cannot be read.
int Threads(int pid);

// Samples ResidentMiB(pid) every 100 ms on a thread of its own and keeps the peak.
class MemoryWatch {
public:
    explicit MemoryWatch(int pid);
    ~MemoryWatch();
    double PeakMiB() const { return _peak.load(); }

private:
    int _pid;
    std::atomic<double> _peak{-1};
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace flood

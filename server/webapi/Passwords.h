#pragma once
// Argon2id password hashes (libsodium's encoded form, parameters inside the text), and the
// small pool that computes them so that logins cannot take every CPU from other requests.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server::webapi {

struct PasswordCost {
    unsigned long long opsLimit = 2;
    size_t memLimit = 64u << 20;
};

std::optional<std::string> HashPassword(const std::string& password, const PasswordCost& cost);
bool VerifyPassword(const std::string& hash, const std::string& password);
// The hash was made with other parameters than `cost`.
bool NeedsRehash(const std::string& hash, const PasswordCost& cost);

// A fixed set of threads with a bounded queue. Call runs the work on one of them and waits.
class WorkerPool {
public:
    // niceness > 0 lowers the threads' scheduling priority below the rest of the process.
    WorkerPool(int threads, size_t maxQueued, int niceness = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False, without running it, when the queue is full or the pool is stopping.
    bool Call(const std::function<void()>& work);

private:
    struct Job {
        const std::function<void()>* work;
        bool done = false;
    };
    void Loop(int niceness);

    std::mutex _mutex;
    std::condition_variable _ready;
    std::condition_variable _finished;
    std::deque<Job*> _queue;
    size_t _maxQueued;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace server::webapi

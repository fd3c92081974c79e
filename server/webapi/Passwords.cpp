#include "server/webapi/Passwords.h"

#include <sodium.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace server::webapi {

std::optional<std::string> HashPassword(const std::string& password, const PasswordCost& cost)
{
    char out[crypto_pwhash_STRBYTES];
    unsigned long long ops = std::max<unsigned long long>(cost.opsLimit, crypto_pwhash_argon2id_OPSLIMIT_MIN);
    size_t mem = std::max<size_t>(cost.memLimit, crypto_pwhash_argon2id_MEMLIMIT_MIN);
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;  // out of memory
    return std::string(out);
}

bool VerifyPassword(const std::string& hash, const std::string& password)
{
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool NeedsRehash(const std::string& hash, const PasswordCost& cost)
{
    unsigned long long ops = std::max<unsigned long long>(cost.opsLimit, crypto_pwhash_argon2id_OPSLIMIT_MIN);
    size_t mem = std::max<size_t>(cost.memLimit, crypto_pwhash_argon2id_MEMLIMIT_MIN);
    return crypto_pwhash_str_needs_rehash(hash.c_str(), ops, mem) != 0;
}

WorkerPool::WorkerPool(int threads, size_t maxQueued, int niceness) : _maxQueued(maxQueued)
{
    for (int i = 0; i < std::max(1, threads); ++i) _threads.emplace_back([this, niceness] { Loop(niceness); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _ready.notify_all();
    for (auto& t : _threads) t.join();
}

bool WorkerPool::Call(const std::function<void()>& work)
{
    Job job{&work};
    std::unique_lock lock(_mutex);
    if (_stopping || _queue.size() >= _maxQueued) return false;
    _queue.push_back(&job);
    _ready.notify_one();
    _finished.wait(lock, [&] { return job.done; });
    return true;
}

void WorkerPool::Loop(int niceness)
{
    // Linux schedules threads one by one: a niced thread yields to the process's request
    // workers, yet keeps a share of a busy machine. (SCHED_IDLE got next to none there: on
    // cores busy with other programs a login waited for seconds.)
    if (niceness > 0) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), niceness);
    std::unique_lock lock(_mutex);
    for (;;) {
        _ready.wait(lock, [&] { return _stopping || !_queue.empty(); });
        if (_queue.empty()) return;  // stopping and drained
        Job* job = _queue.front();
        _queue.pop_front();
        lock.unlock();
        try {
            (*job->work)();
        } catch (...) {
            // The caller's work reports its own failures; a stray exception must not end the pool.
        }
        lock.lock();
        job->done = true;
        _finished.notify_all();
    }
}

}  // namespace server::webapi

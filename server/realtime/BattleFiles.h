#pragma once
// The battle recordings on disk: one thread per folder and process that creates, writes and
// closes the files, so that the relay's loop never waits on a disk. It keeps each battle
// within its bound and the folder within its own, removing the oldest closed files first.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/recording/BattleWriter.h"

namespace server {

class BattleFiles {
public:
    struct Bounds {
        uint64_t battleBytes = UINT64_MAX;
        uint64_t folderBytes = UINT64_MAX;
    };
    // One battle's file, shared by the loop that feeds it and the thread that writes it.
    struct Battle {
        std::string id, path;
        std::atomic<bool> cut{false};  // no longer recorded: its bound, the disk, or an error
    };

    // The writer of `dir` in this process, made at first use; every room loop shares it.
    static std::shared_ptr<BattleFiles> For(const std::string& dir, Bounds bounds);
    BattleFiles(std::string dir, Bounds bounds);
    // Writes what is queued, then stops.
    ~BattleFiles();
    BattleFiles(const BattleFiles&) = delete;
    BattleFiles& operator=(const BattleFiles&) = delete;

    // From the room loops; each returns at once. `fileName` is the service's own, never input.
    std::shared_ptr<Battle> Open(const common::recording::BattleHeader& header, const std::string& fileName);
    void Write(const std::shared_ptr<Battle>& battle, std::vector<uint8_t> framed);
    // The last records, the closing one among them; the file is closed after them.
    void Close(const std::shared_ptr<Battle>& battle, std::vector<uint8_t> framed);
    // Bytes waiting for the disk; past a bound the loops stop recording rather than grow.
    uint64_t Queued() const { return _queued.load(std::memory_order_relaxed); }
    static constexpr uint64_t kMaxQueued = 64ull << 20;
    // Until everything queued so far is on disk (tests, shutdown).
    void Drain();
    const std::string& Dir() const { return _dir; }

private:
    enum class Op : uint8_t { Open, Write, Close };
    struct Job {
        Op op;
        std::shared_ptr<Battle> battle;
        common::recording::BattleHeader header;  // for Open
        std::vector<uint8_t> bytes;
    };
    struct File {
        std::string path;
        uint64_t bytes = 0;
        bool open = false;
    };
    struct OpenFile {
        std::unique_ptr<common::recording::BattleWriter> writer;
        std::list<File>::iterator file;
    };

    void Push(Job job);
    void Loop();
    void Run(Job& job);
    void Scan();
    void Account(OpenFile& open);
    void KeepWithinBound();
    void Cut(Battle& battle, OpenFile& open, common::recording::CloseReason why);

    const std::string _dir;
    const Bounds _bounds;
    std::mutex _mutex;
    std::condition_variable _wake, _drained;
    std::vector<Job> _jobs;
    bool _stop = false, _busy = true;  // busy from the start until the folder is scanned
    std::atomic<uint64_t> _queued{0};

    // The writing thread's own.
    common::recording::FrameCompressor _compressor;
    std::list<File> _files;  // oldest first
    uint64_t _folderBytes = 0;
    std::unordered_map<const Battle*, OpenFile> _open;
    bool _dirFailed = false;
    std::thread _thread;
};

}  // namespace server

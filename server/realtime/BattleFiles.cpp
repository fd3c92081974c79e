#include "server/realtime/BattleFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "common/Log.h"

namespace server {

namespace fs = std::filesystem;
namespace rec = common::recording;

namespace {
constexpr const char* kSuffix = ".pbr";
}

std::shared_ptr<BattleFiles> BattleFiles::For(const std::string& dir, Bounds bounds)
{
    static std::mutex t_mutex;
    static std::map<std::string, std::weak_ptr<BattleFiles>> t_writers;
    std::lock_guard lock(t_mutex);
    if (auto existing = t_writers[dir].lock()) return existing;
    auto made = std::make_shared<BattleFiles>(dir, bounds);
    t_writers[dir] = made;
    return made;
}

BattleFiles::BattleFiles(std::string dir, Bounds bounds) : _dir(std::move(dir)), _bounds(bounds)
{
    _thread = std::thread([this] { Loop(); });
}

BattleFiles::~BattleFiles()
{
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

void BattleFiles::Push(Job job)
{
    _queued.fetch_add(job.bytes.size(), std::memory_order_relaxed);
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

std::shared_ptr<BattleFiles::Battle> BattleFiles::Open(const rec::BattleHeader& header, const std::string& fileName)
{
    auto battle = std::make_shared<Battle>();
    battle->id = header.battleId;
    battle->path = (fs::path(_dir) / fileName).string();
    Push({Op::Open, battle, header, {}});
    return battle;
}

void BattleFiles::Write(const std::shared_ptr<Battle>& battle, std::vector<uint8_t> framed)
{
    if (!framed.empty()) Push({Op::Write, battle, {}, std::move(framed)});
}

void BattleFiles::Close(const std::shared_ptr<Battle>& battle, std::vector<uint8_t> framed)
{
    Push({Op::Close, battle, {}, std::move(framed)});
}

void BattleFiles::Drain()
{
    std::unique_lock lock(_mutex);
    _drained.wait(lock, [&] { return _jobs.empty() && !_busy; });
}

void BattleFiles::Loop()
{
    Scan();
    std::unique_lock lock(_mutex);
    _busy = false;
    _drained.notify_all();
    for (;;) {
        _wake.wait(lock, [&] { return _stop || !_jobs.empty(); });
        if (_jobs.empty() && _stop) break;
        std::vector<Job> jobs;
        jobs.swap(_jobs);
        _busy = true;
        lock.unlock();
        for (Job& job : jobs) {
            Run(job);
            _queued.fetch_sub(job.bytes.size(), std::memory_order_relaxed);
        }
        lock.lock();
        _busy = false;
        _drained.notify_all();
    }
    // Files of battles never closed (the service went without stopping) keep what they have.
    _open.clear();
}

void BattleFiles::Scan()
{
    std::error_code ec;
    fs::create_directories(_dir, ec);
    if (ec) {
        common::Log::Error("room: cannot make the recordings folder " + _dir + ": " + ec.message() +
                           "; battles go unrecorded");
        _dirFailed = true;
        return;
    }
    // Names start with the battle's start time, so their order is the files' age.
    std::vector<File> found;
    for (const auto& entry : fs::directory_iterator(_dir, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != kSuffix) continue;
        found.push_back({entry.path().string(), entry.file_size(ec), false});
    }
    std::sort(found.begin(), found.end(), [](const File& a, const File& b) { return a.path < b.path; });
    for (File& f : found) {
        _folderBytes += f.bytes;
        _files.push_back(std::move(f));
    }
    KeepWithinBound();
}

void BattleFiles::Run(Job& job)
{
    Battle& battle = *job.battle;
    if (job.op == Op::Open) {
        if (_dirFailed || battle.cut) {
            battle.cut = true;
            return;
        }
        std::string error;
        auto writer = rec::BattleWriter::Create(battle.path, job.header, _compressor, error);
        if (!writer) {
            common::Log::Warning("room: battle " + battle.id + " goes unrecorded: " + error);
            battle.cut = true;
            return;
        }
        _files.push_back({battle.path, 0, true});
        OpenFile& open = _open[&battle];
        open.writer = std::move(writer);
        open.file = std::prev(_files.end());
        Account(open);
        return;
    }
    auto it = _open.find(&battle);
    if (it == _open.end()) return;  // never opened, or cut
    OpenFile& open = it->second;
    if (job.op == Op::Write) {
        if (!open.writer->Write(job.bytes, _bounds.battleBytes)) {
            Cut(battle, open, open.writer->OverLimit() ? rec::CloseReason::SizeLimit : rec::CloseReason::Behind);
            return;
        }
        Account(open);
        return;
    }
    // The closing records may pass the bound by their few bytes.
    if (!open.writer->Write(job.bytes)) common::Log::Warning("room: " + open.writer->Error());
    Account(open);
    open.file->open = false;
    _open.erase(it);
    KeepWithinBound();
}

void BattleFiles::Cut(Battle& battle, OpenFile& open, rec::CloseReason why)
{
    common::Log::Warning("room: battle " + battle.id + " is no longer recorded: " + open.writer->Error());
    battle.cut = true;
    // At the time of the last record written: what came after is not in the file.
    rec::RecordStream last;
    last.AddRecord(0, rec::BattleClosed{why});
    open.writer->Write(last.Take());
    Account(open);
    open.file->open = false;
    _open.erase(&battle);
    KeepWithinBound();
}

void BattleFiles::Account(OpenFile& open)
{
    const uint64_t now = open.writer->BytesWritten();
    _folderBytes += now - open.file->bytes;
    open.file->bytes = now;
    KeepWithinBound();
}

void BattleFiles::KeepWithinBound()
{
    for (auto it = _files.begin(); _folderBytes > _bounds.folderBytes && it != _files.end();) {
        if (it->open) {
            ++it;
            continue;
        }
        std::error_code ec;
        fs::remove(it->path, ec);
        if (ec) common::Log::Warning("room: cannot remove the old recording " + it->path + ": " + ec.message());
        else common::Log::Info("room: removed the old recording " + it->path + " to stay within record_node_kib");
        _folderBytes -= it->bytes;
        it = _files.erase(it);
    }
}

}  // namespace server

#include "server/realtime/BattleRecorder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "server/realtime/BattleChat.h"
#include "server/realtime/EnetServerHost.h"

namespace server {

namespace rec = common::recording;

namespace {
// A buffer this large goes to the disk before its time.
constexpr size_t kFlushBytes = 64 * 1024;
// The settings that change how a battle plays, for the header.
const char* const kPlaySettings[] = {"room_call_rate", "delivery_batch_ms", "kill_min_alive_ms", "peer_timeout",
                                     "vouch_results"};

std::string NewBattleId()
{
    thread_local std::mt19937_64 t_random{std::random_device{}()};
    char id[17];
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(t_random()));
    return id;
}

// The start time first, so that names sort by age.
std::string FileName(int64_t startUnixMs, const std::string& id)
{
    const std::time_t seconds = static_cast<std::time_t>(startUnixMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return std::string(stamp) + "-" + id + ".pbr";
}
}  // namespace

struct BattleRecorder::Battle {
    std::shared_ptr<BattleFiles::Battle> file;
    common::link::BattleNote note;
    rec::RecordStream stream;
    double start = 0, due = 0;
    uint64_t chatHandle = 0;
};

// Chat lines arrive on the chat service's thread and wait here for the room loop.
struct BattleRecorder::ChatInbox {
    struct Line {
        std::string battle;
        double at;
        std::vector<uint8_t> message;  // an encoded chat::Message
    };
    std::mutex mutex;
    std::vector<Line> lines;
    std::atomic<bool> any{false};
};

BattleRecorder::Options BattleRecorder::From(const common::Settings& settings)
{
    Options o;
    o.on = settings.Get(common::setting::record_battles);
    o.dir = settings.Get(common::setting::record_dir);
    if (o.dir.empty()) o.dir = common::DataDir(settings, "server") + "/battles";
    o.bounds.battleBytes = static_cast<uint64_t>(settings.Get(common::setting::record_battle_kib)) * 1024;
    o.bounds.folderBytes = static_cast<uint64_t>(settings.Get(common::setting::record_node_kib)) * 1024;
    o.flushSeconds = settings.Get(common::setting::record_flush_ms) / 1000.0;
    for (const char* key : kPlaySettings) o.playSettings[key] = settings.GetNamed(key);
    return o;
}

BattleRecorder::BattleRecorder(Options options) : _options(std::move(options)), _chat(std::make_shared<ChatInbox>())
{
    if (_options.on) _files = BattleFiles::For(_options.dir, _options.bounds);
}

BattleRecorder::~BattleRecorder()
{
    const double now = EnetServerHost::Now();
    while (!_battles.empty()) {
        Battle* b = _battles.begin()->second.get();
        Close(b, now, rec::CloseReason::Shutdown);
    }
}

BattleRecorder::Battle* BattleRecorder::Open(const std::string& version, const std::string& room, int capacity,
                                             const common::PropertyMap& properties,
                                             const std::vector<std::string>& lobbyKeys, double now)
{
    if (!_options.on) return nullptr;
    rec::BattleHeader h;
    h.battleId = NewBattleId();
    h.room = room;
    h.node = _node;
    h.appVersion = version;
    h.startUnixMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    h.capacity = static_cast<uint8_t>(capacity);
    h.roomProperties = properties;
    h.lobbyKeys = lobbyKeys;
    for (const auto& [key, value] : _options.playSettings) h.settings[key] = value;
    auto b = std::make_unique<Battle>();
    b->file = _files->Open(h, FileName(h.startUnixMs, h.battleId));
    b->start = now;
    b->due = now + _options.flushSeconds;
    _nextFlush = std::min(_nextFlush, b->due);
    std::weak_ptr<ChatInbox> inbox = _chat;
    b->chatHandle = BattleChat::Process().Listen(version, room, [inbox, id = h.battleId](const auto& message) {
        if (auto box = inbox.lock()) {
            std::lock_guard lock(box->mutex);
            box->lines.push_back({id, EnetServerHost::Now(), message});
            box->any = true;
        }
    });
    b->note = {h.battleId, room, _node, h.startUnixMs / 1000, 0, {}, b->file->path};
    if (_tell) _tell(b->note);
    Battle* raw = b.get();
    _battles[h.battleId] = std::move(b);
    return raw;
}

void BattleRecorder::Member(Battle* b, const std::string& loginId)
{
    if (!b) return;
    auto& members = b->note.members;
    if (std::find(members.begin(), members.end(), loginId) != members.end() ||
        members.size() >= common::link::kMaxBattleMembers)
        return;
    members.insert(std::lower_bound(members.begin(), members.end(), loginId), loginId);
    // The web API learns each member as it enters, so a battle going on is found by its
    // players (reports, the listings), not only once it has closed.
    if (_tell) _tell(b->note);
}

bool BattleRecorder::Recording(const Battle* b) const { return b && !b->file->cut.load(std::memory_order_relaxed); }

uint32_t BattleRecorder::TimeOf(const Battle* b, double now)
{
    if (!b || now <= b->start) return 0;
    return static_cast<uint32_t>((now - b->start) * 1000.0);
}

const std::string& BattleRecorder::IdOf(const Battle* b)
{
    static const std::string t_none;
    return b ? b->file->id : t_none;
}

const std::string& BattleRecorder::PathOf(const Battle* b)
{
    static const std::string t_none;
    return b ? b->file->path : t_none;
}

void BattleRecorder::Call(Battle* b, const std::vector<uint8_t>& entry, common::CallTarget target, int16_t targetPlayer)
{
    if (!Recording(b)) return;
    const double now = EnetServerHost::Now();
    b->stream.AddCall(TimeOf(b, now), entry, target, targetPlayer);
    if (b->stream.Size() >= kFlushBytes) Hand(*b, now);
}

void BattleRecorder::Added(Battle& b, double now, const std::vector<uint8_t>& message)
{
    b.stream.Add(TimeOf(&b, now), message);
    if (b.stream.Size() >= kFlushBytes) Hand(b, now);
}

void BattleRecorder::Hand(Battle& b, double now)
{
    b.due = now + _options.flushSeconds;
    if (b.stream.Empty()) return;
    if (_files->Queued() > BattleFiles::kMaxQueued) {
        // The disk cannot keep up: this battle stops here rather than the node's memory growing.
        b.stream.AddRecord(TimeOf(&b, now), rec::BattleClosed{rec::CloseReason::Behind});
        b.file->cut = true;
        _files->Close(b.file, b.stream.Take());
        return;
    }
    _files->Write(b.file, b.stream.Take());
}

void BattleRecorder::Close(Battle*& b, double now, rec::CloseReason why)
{
    if (!b) return;
    BattleChat::Process().Unlisten(b->chatHandle);
    TakeChat();  // lines said before the room closed
    if (Recording(b)) {
        b->stream.AddRecord(TimeOf(b, now), rec::BattleClosed{why});
        _files->Close(b->file, b->stream.Take());
    }
    if (_tell) {
        b->note.end = std::max<int64_t>(b->note.start, std::time(nullptr));
        _tell(std::move(b->note));
    }
    _battles.erase(b->file->id);
    b = nullptr;
}

void BattleRecorder::TakeChat()
{
    if (!_chat->any.load(std::memory_order_relaxed)) return;
    std::vector<ChatInbox::Line> lines;
    {
        std::lock_guard lock(_chat->mutex);
        lines.swap(_chat->lines);
        _chat->any = false;
    }
    for (const auto& line : lines)
        if (auto it = _battles.find(line.battle); it != _battles.end()) Add(it->second.get(), line.at, line.message);
}

void BattleRecorder::Tick(double now)
{
    TakeChat();
    if (now < _nextFlush) return;
    _nextFlush = kNever;
    for (auto& [id, b] : _battles) {
        if (now >= b->due) Hand(*b, now);
        _nextFlush = std::min(_nextFlush, b->due);
    }
}

void BattleRecorder::Drain()
{
    if (!_files) return;
    const double now = EnetServerHost::Now();
    for (auto& [id, b] : _battles) Hand(*b, now);
    _files->Drain();
}

}  // namespace server

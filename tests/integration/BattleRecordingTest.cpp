// The room service records each room's battle: four headless fighters and a bare member
// that keeps what it was relayed, in a room of the real service; the file read back holds
// what happened, and exactly the calls that member was sent.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/recording/BattleReader.h"
#include "engine/net/ChatClient.h"
#include "engine/net/RoomConnection.h"
#include "game/battle/BaseItem.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/ItemBox.h"
#include "game/battle/ItemBoxManager.h"
#include "game/battle/ItemManager.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "tests/integration/BattleClient.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/integration/RawRoomPeer.h"

using namespace game;
using namespace common::recording;
using testing_support::BattleClient;
using testing_support::RawRoomPeer;
using testing_support::ServerProcess;
namespace room = common::room;

namespace {

constexpr const char* kRoom = "recorded";

// A member without a tank that hears the room on a thread of its own.
class Witness {
public:
    explicit Witness(const std::string& address) : _peer(address, "watcher")
    {
        EXPECT_TRUE(testing_support::PumpUntil([&] { _peer.Pump(); }, [&] { return _peer.inLobby; }));
        _peer.JoinRoom(kRoom);
        EXPECT_TRUE(testing_support::PumpUntil([&] { _peer.Pump(); }, [&] { return _peer.number > 0; }));
        _thread = std::thread([this] {
            while (!_stop) {
                _peer.Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~Witness() { Stop(); }
    int16_t Number() const { return static_cast<int16_t>(_peer.number); }
    // Every call it was sent, in order; then it leaves.
    std::vector<room::CallEntry> Leave()
    {
        Stop();
        std::vector<room::CallEntry> calls;
        for (const auto& packet : _peer.delivered) calls.insert(calls.end(), packet.calls.begin(), packet.calls.end());
        _peer.Disconnect();
        testing_support::PumpUntil([&] { _peer.Pump(); }, [] { return false; }, 0.3);
        return calls;
    }

private:
    void Stop()
    {
        _stop = true;
        if (_thread.joinable()) _thread.join();
    }
    RawRoomPeer _peer;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

int16_t Number() { return InGameObjectManager::GetMyRealtimePlayerID(); }

std::vector<uint8_t> Bytes(const room::CallEntry& c) { return room::Encode(c); }

// The one recording in the folder, read to its end once its closing record is on disk.
std::vector<BattleEvent> ReadBattle(const std::string& dir, BattleHeader& header, BattleReader::End& end)
{
    std::vector<BattleEvent> events;
    testing_support::PumpUntil([] {}, [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
        if (files.size() != 1) return false;
        std::string error;
        auto reader = BattleReader::Open(files[0].string(), error);
        if (!reader) return false;
        events.clear();
        while (auto e = reader->Next()) events.push_back(std::move(*e));
        header = reader->Header();
        end = reader->EndReason();
        return end == BattleReader::End::Closed;
    });
    return events;
}

template <class R> std::vector<R> All(const std::vector<BattleEvent>& events)
{
    std::vector<R> out;
    for (const auto& e : events)
        if (auto* r = std::get_if<R>(&e.record)) out.push_back(*r);
    return out;
}

class BattleRecordingTest : public ::testing::Test {
protected:
    std::unique_ptr<BattleClient> Fighter(const std::string& login, bool create)
    {
        BattleClient::Options o;
        o.roomAddress = server.Address();
        o.login = login;
        o.scene = BattleClient::kItemScene;
        auto c = std::make_unique<BattleClient>(o);
        EXPECT_TRUE(c->Enter(kRoom, create));
        EXPECT_TRUE(c->WaitFor([] { return ItemBoxManager::Instance() && ItemManager::Instance()->GetItemFromID(0); }));
        return c;
    }
    static void Leave(std::unique_ptr<BattleClient>& c)
    {
        c->Run([] { engine::net::RoomConnection::Client().Disconnect(); });
        c.reset();
    }

    ServerProcess server{"room", {{"POMTARO_RECORD_FLUSH_MS", "50"}}};
};

}  // namespace

TEST_F(BattleRecordingTest, TheFileHoldsTheBattleAndExactlyWhatWasRelayed)
{
    auto a = Fighter("neko01", true);
    auto b = Fighter("neko02", false), c = Fighter("neko03", false), d = Fighter("neko04", false);
    Witness witness(server.Address());
    std::vector<BattleClient*> fighters{a.get(), b.get(), c.get(), d.get()};
    for (BattleClient* x : fighters) ASSERT_TRUE(x->WaitFor([] { return InGameObjectManager::GetPlayerCount() == 4; }));
    const int16_t na = a->Run(Number), nb = b->Run(Number), nc = c->Run(Number), nd = d->Run(Number);

    // A kill: C's shot ends D, as D's device judges it.
    for (BattleClient* x : {c.get(), d.get()})
        x->Run([] { PlayerManager::RequestRPCSetDisableSafezone(InGameObjectManager::GetMyRealtimePlayerID()); });
    ASSERT_TRUE(d->WaitFor([=] { return !InGameObjectManager::GetPlayerFromRealtimePlayerID(nc)->IsOnSafetyZone(); }));
    d->Run([nc] { InGameObjectManager::GetMyPlayer()->OnDamage(nc, 5000); });
    for (BattleClient* x : fighters)
        ASSERT_TRUE(x->WaitFor([=] { return InGameObjectManager::GetPlayerFromRealtimePlayerID(nd)->IsDead(); }));

    // A pickup: the master places an item and B drives onto it.
    a->Run([] { ItemManager::SpawnItemRequest(ItemManager::eItemType::LifeUp, {-8, 0, 8}, -1); });
    ASSERT_TRUE(b->WaitFor([] {
        BaseItem* item = ItemManager::Instance()->GetItemFromID(0);
        return item->GetGameObject()->ActiveSelf() && item->GetState() == BaseItem::eState::Main;
    }));
    b->Run([] {
        InGameObjectManager::GetMyPlayer()->SetForcePosAngle(ItemManager::Instance()->GetItemFromID(0)->GetLandingPosition(), 0);
    });
    for (BattleClient* x : fighters)
        ASSERT_TRUE(x->WaitFor([] { return ItemManager::GetActiveItemCount() == 0; }));

    // A box broken, through the master.
    a->Run([] { ItemBoxManager::BreakRequest(2); });
    for (BattleClient* x : fighters)
        ASSERT_TRUE(x->WaitFor([] { return ItemBoxManager::Instance()->GetItemBoxFromID(2)->IsRespornWait(); }));

    // The master leaves, and the master's part passes on to the next number.
    Leave(a);
    ASSERT_TRUE(b->WaitFor([] { return ItemBoxManager::IsMasterClient(); }));
    Leave(b);
    Leave(c);
    Leave(d);
    const int16_t nw = witness.Number();
    const auto heard = witness.Leave();

    BattleHeader header;
    BattleReader::End end = BattleReader::End::Reading;
    const auto events = ReadBattle(server.RecordDir(), header, end);
    ASSERT_EQ(end, BattleReader::End::Closed);
    EXPECT_EQ(header.room, kRoom);
    EXPECT_EQ(header.capacity, 16);
    EXPECT_FALSE(header.battleId.empty());
    EXPECT_NE(header.node.find(':'), std::string::npos) << header.node;
    EXPECT_EQ(header.settings.count("kill_min_alive_ms"), 1u);

    // Who came, who went, who was master, and the close.
    std::vector<std::string> names;
    for (const auto& e : All<room::PlayerEntered>(events)) names.push_back(e.member.name);
    EXPECT_EQ(names, (std::vector<std::string>{"neko01", "neko02", "neko03", "neko04", "watcher"}));
    std::vector<int16_t> masters, left;
    for (const auto& m : All<room::MasterChanged>(events)) masters.push_back(m.number);
    EXPECT_EQ(masters, (std::vector<int16_t>{na, nb, nc, nd, nw}));  // passed on as each leaves
    for (const auto& m : All<MemberLeft>(events)) left.push_back(m.number);
    EXPECT_EQ(left, (std::vector<int16_t>{na, nb, nc, nd, nw}));
    EXPECT_EQ(All<MemberLeft>(events).front().reason, LeaveReason::Disconnected);
    ASSERT_TRUE(std::holds_alternative<BattleClosed>(events.back().record));
    EXPECT_EQ(std::get<BattleClosed>(events.back().record).reason, CloseReason::Emptied);
    for (size_t i = 1; i < events.size(); ++i) ASSERT_GE(events[i].timeMs, events[i - 1].timeMs);

    // The kill, the pickup and the box, as their calls.
    auto calls = All<RecordedCall>(events);
    auto has = [&](int method, auto match) {
        return std::any_of(calls.begin(), calls.end(), [&](const RecordedCall& r) {
            return r.method == method && match(r);
        });
    };
    EXPECT_TRUE(has(common::rpc::Dead::kIndex, [&](const RecordedCall& r) {
        auto dead = common::rpc::From<common::rpc::Dead>(r.args);
        return r.sender == nd && dead && dead->targetRealtimePlayerID == nd && dead->killerPlayerID == nc;
    }));
    EXPECT_TRUE(has(common::rpc::GetItemRequest::kIndex, [&](const RecordedCall& r) { return r.sender == nb; }));
    EXPECT_TRUE(has(common::rpc::GetItem::kIndex, [&](const RecordedCall& r) { return r.sender == na; }));
    EXPECT_TRUE(has(common::rpc::BreakItemBox::kIndex, [&](const RecordedCall& r) { return r.sender == na; }));

    // As operators read it: who killed whom, and how it ended.
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(server.RecordDir())) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    const auto shown = testing_support::RunProcess({testing_support::BuiltProgram("tools/pomtaro-admin"), "battle",
                                                    files[0].string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const auto summary = nlohmann::json::parse(shown.out);
    EXPECT_EQ(summary["id"], header.battleId);
    EXPECT_EQ(summary["end"], "closed");
    EXPECT_EQ(summary["closed"], "emptied");
    std::map<std::string, std::pair<int, int>> scores;
    for (const auto& p : summary["players"]) scores[p["id"]] = {p["kills"], p["deaths"]};
    EXPECT_EQ(scores, (std::map<std::string, std::pair<int, int>>{
                          {"neko01", {0, 0}}, {"neko02", {0, 0}}, {"neko03", {1, 0}}, {"neko04", {0, 1}}, {"watcher", {0, 0}}}));

    // What the witness was sent while it was in: every reliable call exactly, in order; of the
    // superseded ones (transforms) none that the file lacks.
    std::vector<std::vector<uint8_t>> dueReliable, dueSuperseded, gotReliable, gotSuperseded;
    bool in = false;
    for (const auto& e : events) {
        if (auto* p = std::get_if<room::PlayerEntered>(&e.record); p && p->member.number == nw) in = true;
        if (auto* m = std::get_if<MemberLeft>(&e.record); m && m->number == nw) in = false;
        auto* r = std::get_if<RecordedCall>(&e.record);
        if (!in || !r || r->sender == nw) continue;
        const bool toIt = r->target == common::CallTarget::All || r->target == common::CallTarget::Others ||
                          (r->target == common::CallTarget::Player && r->targetPlayer == nw);
        if (!toIt) continue;
        (common::RemoteCallAt(r->method)->reliable ? dueReliable : dueSuperseded).push_back(Bytes(*r));
    }
    for (const auto& h : heard) (common::RemoteCallAt(h.method)->reliable ? gotReliable : gotSuperseded).push_back(Bytes(h));
    EXPECT_GT(dueReliable.size(), 10u);
    EXPECT_EQ(gotReliable, dueReliable);
    size_t next = 0;
    for (const auto& h : gotSuperseded) {
        while (next < dueSuperseded.size() && dueSuperseded[next] != h) ++next;
        ASSERT_LT(next, dueSuperseded.size()) << "a transform the file lacks";
        ++next;
    }
    EXPECT_FALSE(gotSuperseded.empty());
}

TEST_F(BattleRecordingTest, ANodeThatDiesLeavesAFileThatReadsUpToItsLastFlush)
{
    auto a = Fighter("neko01", true), b = Fighter("neko02", false);
    for (BattleClient* x : {a.get(), b.get()})
        ASSERT_TRUE(x->WaitFor([] { return InGameObjectManager::GetPlayerCount() == 2; }));
    const int16_t na = a->Run(Number);
    for (BattleClient* x : {a.get(), b.get()})
        x->Run([] { PlayerManager::RequestRPCSetDisableSafezone(InGameObjectManager::GetMyRealtimePlayerID()); });
    ASSERT_TRUE(b->WaitFor([=] { return !InGameObjectManager::GetPlayerFromRealtimePlayerID(na)->IsOnSafetyZone(); }));
    b->Run([na] { InGameObjectManager::GetMyPlayer()->OnDamage(na, 5000); });
    ASSERT_TRUE(b->WaitFor([] { return InGameObjectManager::GetMyPlayer()->IsDead(); }));
    // Long enough for a few flushes, then the node goes without a word.
    testing_support::PumpUntil([] {}, [] { return false; }, 0.5);
    server.Kill();

    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(server.RecordDir())) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    std::string error;
    auto reader = BattleReader::Open(files[0].string(), error);
    ASSERT_TRUE(reader) << error;
    std::vector<BattleEvent> events;
    while (auto e = reader->Next()) events.push_back(std::move(*e));
    EXPECT_TRUE(reader->Truncated());
    EXPECT_NE(reader->Error().find("without its closing record"), std::string::npos) << reader->Error();
    EXPECT_EQ(All<room::PlayerEntered>(events).size(), 2u);
    const auto shown = testing_support::RunProcess({testing_support::BuiltProgram("tools/pomtaro-admin"), "battle",
                                                    files[0].string()});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find(R"("end":"truncated")"), std::string::npos) << shown.out;
    const auto calls = All<RecordedCall>(events);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const RecordedCall& r) { return r.method == common::rpc::Dead::kIndex; }));
    a.reset();
    b.reset();
}

// Chat goes through the chat service; with both services in one process the room's
// recording takes the lines of the channel named after the room, and no other's.
TEST(BattleRecordingChat, TheRoomsChatLinesAreInItsRecording)
{
    testing_support::TempDir dir;
    ServerProcess all("all", {{"POMTARO_RECORD_FLUSH_MS", "50"}}, {"--data-dir", dir.Path()});
    const std::string roomAddress = "127.0.0.1:" + std::to_string(all.NextListening("room"));
    const std::string chatAddress = "127.0.0.1:" + std::to_string(all.NextListening("chat"));
    RawRoomPeer host(roomAddress, "neko01");
    ASSERT_TRUE(testing_support::PumpUntil([&] { host.Pump(); }, [&] { return host.inLobby; }));
    host.CreateRoom("話す部屋");
    ASSERT_TRUE(testing_support::PumpUntil([&] { host.Pump(); }, [&] { return host.number > 0; }));

    struct Heard : engine::net::ChatListener {
        void OnConnected() override { connected = true; }
        void OnSubscribed(const std::vector<std::string>& c, const std::vector<bool>&) override { subscribed += c.size(); }
        void OnGetMessages(const std::string&, const std::vector<std::string>& s, const std::vector<std::string>&,
                           const std::vector<bool>&) override
        {
            got += s.size();
        }
        bool connected = false;
        size_t subscribed = 0, got = 0;
    } heard;
    engine::net::ChatClient chat(&heard, engine::net::Transport::CreateEnet(10000));
    ASSERT_TRUE(chat.Connect(chatAddress, "pomtaro-chat", "1.0.5", "neko01", testing_support::SignedTicket("neko01")));
    auto pump = [&] {
        chat.Service(0);
        host.Pump();
    };
    ASSERT_TRUE(testing_support::PumpUntil(pump, [&] { return heard.connected; }));
    chat.Subscribe({"話す部屋", "Channel1"});
    ASSERT_TRUE(testing_support::PumpUntil(pump, [&] { return heard.subscribed == 2; }));
    chat.PublishMessage("Channel1", "ロビーの話");
    chat.PublishMessage("話す部屋", "よろしく");
    ASSERT_TRUE(testing_support::PumpUntil(pump, [&] { return heard.got == 2; }));
    host.Disconnect();
    testing_support::PumpUntil(pump, [] { return false; }, 0.3);

    BattleHeader header;
    BattleReader::End end = BattleReader::End::Reading;
    const auto events = ReadBattle(dir.Path() + "/battles", header, end);
    ASSERT_EQ(end, BattleReader::End::Closed);
    const auto lines = All<common::chat::Message>(events);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].channel, "話す部屋");
    EXPECT_EQ(lines[0].sender, "neko01");
    EXPECT_EQ(lines[0].text, "よろしく");
}

// The room node tells the web API of each battle it records; operators list them, and an
// account's, with the file to watch.
TEST(BattleRecordingAdmin, BattlesListsEachRecordedBattleWithItsMembersAndFile)
{
    testing_support::TempDir dir;
    ServerProcess all("all", {{"POMTARO_RECORD_FLUSH_MS", "50"}, {"POMTARO_LINK_POLL_MS", "50"}},
                      {"--data-dir", dir.Path()});
    const std::string roomAddress = "127.0.0.1:" + std::to_string(all.NextListening("room"));
    ASSERT_TRUE(testing_support::MeetAndPart(roomAddress, "見る部屋", "neko01", "neko02"));

    BattleHeader header;
    BattleReader::End end = BattleReader::End::Reading;
    ReadBattle(dir.Path() + "/battles", header, end);
    ASSERT_EQ(end, BattleReader::End::Closed);
    auto admin = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {testing_support::BuiltProgram("tools/pomtaro-admin"), "--data-dir", dir.Path()});
        return testing_support::RunProcess(args);
    };
    nlohmann::json line;
    ASSERT_TRUE(testing_support::PumpUntil([] {}, [&] {
        const auto listed = admin({"battles"});
        if (listed.exitCode != 0 || listed.out.empty()) return false;
        line = nlohmann::json::parse(listed.out.substr(0, listed.out.find('\n')));
        return !line["end"].is_null();
    }, 20)) << "the battle's end reaches the web API";
    EXPECT_EQ(line["id"], header.battleId);
    EXPECT_EQ(line["room"], "見る部屋");
    EXPECT_EQ(line["node"], header.node);
    EXPECT_EQ(line["start"], header.startUnixMs / 1000);
    EXPECT_GE(line["end"].get<int64_t>(), line["start"].get<int64_t>());
    EXPECT_EQ(line["members"], (nlohmann::json{"neko01", "neko02"}));
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() + "/battles")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(line["file"], files[0].string());
    const auto mine = admin({"battles", "neko02"});
    EXPECT_NE(mine.out.find(header.battleId), std::string::npos) << mine.out;
    const auto none = admin({"battles", "nobody"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "");
}

// The master's kick-out: the call, then the kicked member leaving as kicked.
TEST_F(BattleRecordingTest, AKickIsTheCallAndTheMemberLeavingAsKicked)
{
    RawRoomPeer master(server.Address(), "neko01"), kicked(server.Address(), "neko02");
    auto pump = [&] {
        master.Pump();
        kicked.Pump();
    };
    ASSERT_TRUE(testing_support::PumpUntil(pump, [&] { return master.inLobby && kicked.inLobby; }));
    master.CreateRoom(kRoom);
    ASSERT_TRUE(testing_support::PumpUntil(pump, [&] { return master.number > 0; }));
    kicked.JoinRoom(kRoom);
    ASSERT_TRUE(testing_support::PumpUntil(pump, [&] { return kicked.number > 0; }));
    const auto target = static_cast<int16_t>(kicked.number);
    master.Call("RPCExecKickOut", common::CallTarget::All, {target});
    ASSERT_TRUE(testing_support::PumpUntil(pump, [&] { return !kicked.delivered.empty(); }));
    master.Disconnect();
    kicked.Disconnect();
    testing_support::PumpUntil(pump, [] { return false; }, 0.3);

    BattleHeader header;
    BattleReader::End end = BattleReader::End::Reading;
    const auto events = ReadBattle(server.RecordDir(), header, end);
    ASSERT_EQ(end, BattleReader::End::Closed);
    size_t kick = events.size(), left = events.size();
    for (size_t i = 0; i < events.size(); ++i) {
        if (auto* c = std::get_if<RecordedCall>(&events[i].record); c && c->method == common::rpc::ExecKickOut::kIndex)
            kick = i;
        if (auto* m = std::get_if<MemberLeft>(&events[i].record); m && m->number == target) {
            left = i;
            EXPECT_EQ(m->reason, LeaveReason::Kicked);
        }
    }
    ASSERT_LT(kick, events.size());
    ASSERT_LT(left, events.size());
    EXPECT_LT(kick, left);
}

// The real client replaying a battle's recording: it plays in the battle scene with every
// recorded player's tank, ends with the standings the battle's deaths make (for a battle of
// bots on the real services, the kills and deaths the room service witnessed), touches no
// service, says so when the file stops short, and refuses a damaged one.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/recording/BattleReader.h"
#include "game/online/ChatMessageParser.h"
#include "tests/integration/FleetHarness.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/WebApiTestServer.h"
#include "tests/integration/ProcessHarness.h"
#include "tests/support/BattleFile.h"

using namespace common;
using namespace common::recording;
using testing_support::ProcessResult;
using testing_support::RecordedCallOf;
using testing_support::RecordedMember;

namespace {

// Three tanks: tama shoots mike down, kuro falls on its own, mike leaves; a chat line.
std::vector<BattleEvent> SmallBattle()
{
    return {
        {0, RecordedMember(1, "tama", 0)},
        {0, room::MasterChanged{1}},
        {400, RecordedMember(2, "mike", 1)},
        {500, RecordedMember(3, "kuro", 2)},
        {900, RecordedCallOf(1, rpc::UpdateTransform{1, 0})},
        {1000, RecordedCallOf(1, rpc::Shoot{1, 1, 0, 0, 0, 10})},
        {1600, RecordedCallOf(2, rpc::Dead{2, 1})},
        {2000, chat::Message{"room", "tama", false, game::ChatMessageParser::Parse("ねこ1", "tama", "よろしく", 3, 2, 1, 0, 1500, 0)}},
        {2600, RecordedCallOf(2, rpc::Respawn{2, 0})},
        {3000, RecordedCallOf(3, rpc::Dead{3, -1})},
        {3500, MemberLeft{2, LeaveReason::Left}},
        {4000, BattleClosed{CloseReason::Emptied}},
    };
}

class ReplayTest : public ::testing::Test {
protected:
    // Each run its own directory: a run of this test from another build at the same time
    // must neither see this run's recordings nor remove them.
    ReplayTest() : _dir(_own.Path()) {}

    // The battle as the room service writes it; its path.
    std::string Write(const std::vector<BattleEvent>& events)
    {
        const std::string path = (_dir / "battle.pbr").string();
        testing_support::WriteBattleFile(path, testing_support::BattleHeaderFor("node1-7", "ねこ部屋"), events);
        return path;
    }

    ProcessResult Replay(std::vector<std::string> args, const testing_support::Environment& env = {})
    {
        args.insert(args.begin(), {testing_support::BuiltProgram("game/pomtaro"), "--data-dir", (_dir / "data").string()});
        return testing_support::RunProcess(args, "/dev/null", env);
    }

    static nlohmann::json LastLine(const std::string& out)
    {
        std::string last = out;
        while (!last.empty() && last.back() == '\n') last.pop_back();
        last = last.substr(last.rfind('\n') + 1);
        return nlohmann::json::parse(last, nullptr, false);
    }

    testing_support::TempDir _own;
    std::filesystem::path _dir;
};

nlohmann::json Standing(int number, const char* id, int kills, int deaths)
{
    return {{"number", number}, {"id", id}, {"kills", kills}, {"deaths", deaths}};
}

// A socket on loopback that would see any attempt to reach it.
struct Listener {
    int fd = -1;
    int port = 0;
    explicit Listener(int type)
    {
        fd = ::socket(AF_INET, type | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) == 0 && (type != SOCK_STREAM || ::listen(fd, 8) == 0) &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    // A connection waiting to be accepted, or a datagram waiting to be read.
    bool Reached(int type) const
    {
        if (type == SOCK_STREAM) {
            int c = ::accept(fd, nullptr, nullptr);
            if (c >= 0) ::close(c);
            return c >= 0;
        }
        char b[64];
        return ::recv(fd, b, sizeof b, 0) >= 0;
    }
};

}  // namespace

TEST_F(ReplayTest, HeadlessReplayEndsWithTheBattlesStandingsAndTouchesNoService)
{
    const std::string file = Write(SmallBattle());
    Listener web(SOCK_STREAM), roomPort(SOCK_DGRAM), chatPort(SOCK_DGRAM);
    ASSERT_TRUE(web.port && roomPort.port && chatPort.port);
    const testing_support::Environment env = {
        {"POMTARO_WEBAPI_URL", "http://127.0.0.1:" + std::to_string(web.port)},
        {"POMTARO_ROOM_ADDRESS", "127.0.0.1:" + std::to_string(roomPort.port)},
        {"POMTARO_CHAT_ADDRESS", "127.0.0.1:" + std::to_string(chatPort.port)},
        {"POMTARO_LINK_URL", "http://127.0.0.1:" + std::to_string(web.port)},
    };
    ProcessResult run = Replay({"--headless", "--replay", file, "--follow", "2"}, env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json status = LastLine(run.out);
    ASSERT_TRUE(status.is_object()) << run.out;
    EXPECT_EQ(status["scene"], "inGame");
    EXPECT_EQ(status["myPlayer"], nullptr);
    EXPECT_EQ(status["master"], false);
    const nlohmann::json& replay = status["replay"];
    EXPECT_EQ(replay["battle"], "node1-7");
    EXPECT_EQ(replay["players"], nlohmann::json::array({Standing(1, "tama", 1, 0), Standing(2, "mike", 0, 1),
                                                        Standing(3, "kuro", 0, 1)}))
        << status.dump();
    EXPECT_EQ(replay["ended"], true);
    EXPECT_EQ(replay["truncated"], false);
    // Two tanks stay: mike left.
    EXPECT_EQ(status["players"], 2);
    EXPECT_NE(run.err.find("the battle ended at 0:04"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("dropped"), std::string::npos) << run.err;
    EXPECT_FALSE(web.Reached(SOCK_STREAM));
    EXPECT_FALSE(roomPort.Reached(SOCK_DGRAM));
    EXPECT_FALSE(chatPort.Reached(SOCK_DGRAM));
}

TEST_F(ReplayTest, AFileCutShortReplaysUpToWhereItStopsAndSaysSo)
{
    auto battle = SmallBattle();
    battle.resize(8);  // the node stopped after the chat line
    const std::string file = Write(battle);
    // And the last frame cut in half, as a crash mid-write leaves it.
    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size - 6);
    ProcessResult run = Replay({"--headless", "--replay", file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json status = LastLine(run.out);
    const nlohmann::json& replay = status["replay"];
    EXPECT_EQ(replay["players"], nlohmann::json::array({Standing(1, "tama", 1, 0), Standing(2, "mike", 0, 1),
                                                        Standing(3, "kuro", 0, 0)}))
        << status.dump();
    EXPECT_EQ(replay["ended"], true);
    EXPECT_EQ(replay["truncated"], true);
    EXPECT_NE(run.err.find("before the battle closed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("replayed up to there"), std::string::npos) << run.err;
}

TEST_F(ReplayTest, ADamagedOrForeignFileIsRefusedWithAClearError)
{
    const std::string file = Write(SmallBattle());
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto save = [&](const std::string& name, const std::string& content) {
        const std::string path = (_dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    std::string flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x5a;
    const std::pair<std::string, const char*> cases[] = {
        {save("flipped.pbr", flipped), "cannot replay"},
        {save("text.pbr", "not a battle at all\n"), "cannot replay"},
        {save("empty.pbr", ""), "cannot replay"},
        {(_dir / "missing.pbr").string(), "cannot replay"},
    };
    for (const auto& [path, message] : cases) {
        ProcessResult run = Replay({"--headless", "--replay", path});
        EXPECT_EQ(run.exitCode, 1) << path << ": " << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << path << ": " << run.err;
        EXPECT_EQ(run.out.find("\"replay\""), std::string::npos) << run.out;
    }
}

TEST_F(ReplayTest, ReplayOptionsAreChecked)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--follow", "0"}, "--follow needs a player number"},
        {{"--follow", "x"}, "--follow needs a non-negative number"},
        {{"--speed", "0"}, "--speed needs a pace"},
        {{"--speed", "100"}, "--speed needs a pace"},
    };
    for (const auto& [args, message] : cases) {
        ProcessResult run = Replay(args);
        EXPECT_EQ(run.exitCode, 2) << message;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}


// Four bots fight on the real services with recording on; the headless replay of the room's
// recording ends with each bot's kills and deaths as the room service witnessed them (fresh
// accounts in one battle: what the web API stored).
TEST_F(ReplayTest, AReplayOfARecordedBotBattleEndsWithTheWitnessedKillsAndDeaths)
{
    using namespace testing_support;
    GameServers servers;
    const std::string recordings = (_dir / "battles").string();
    Environment roomEnv = LinkedTo(*servers.web);
    roomEnv["POMTARO_RECORD_BATTLES"] = "1";
    roomEnv["POMTARO_RECORD_DIR"] = recordings;
    roomEnv["POMTARO_RECORD_FLUSH_MS"] = "50";
    servers.room = std::make_unique<ServerProcess>("room", roomEnv);
    bots::BotOptions o;
    o.count = 4;
    o.seconds = 150;  // only a bound: the run ends after the first deaths
    o.room = "録画部屋";
    o.seed = 2626;
    std::vector<bots::BotResult> results;
    {
        FleetThread run(o, BotSettingsFor(servers));
        ASSERT_TRUE(run.WaitFor([&] { return run.AllInBattle(); }, 90)) << "every bot reaches the battle";
        ASSERT_TRUE(run.WaitFor([&] { return run.Fleet().Deaths() >= 2; }, 90)) << "they fight";
        run.Finish();
        results = run.Fleet().Results();
    }
    // The room emptied: its recording closes.
    std::string file;
    ASSERT_TRUE(PumpUntil([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }, [&] {
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(recordings, ec)) {
            if (!entry.is_regular_file()) continue;
            std::string error;
            auto reader = BattleReader::Open(entry.path().string(), error);
            if (!reader || reader->Header().room.rfind(o.room, 0) != 0) continue;
            while (reader->Next()) {
            }
            if (reader->EndReason() == BattleReader::End::Closed) file = entry.path().string();
        }
        return !file.empty();
    }, 30)) << "no closed recording in " << recordings;

    ProcessResult replay = Replay({"--headless", "--replay", file});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    const nlohmann::json status = LastLine(replay.out);
    ASSERT_TRUE(status["replay"].is_object()) << replay.out;
    EXPECT_EQ(status["replay"]["truncated"], false);
    // A bot that dropped and came back had two numbers in the room: its record is both together.
    std::map<std::string, std::pair<int, int>> replayed;
    for (const auto& p : status["replay"]["players"]) {
        replayed[p["id"]].first += p["kills"].get<int>();
        replayed[p["id"]].second += p["deaths"].get<int>();
    }
    ASSERT_EQ(results.size(), 4u);
    int deaths = 0;
    for (const auto& r : results) {
        nlohmann::json stored = StoredPlayer(*servers.web, r.id);
        ASSERT_TRUE(stored.is_object()) << r.id;
        ASSERT_TRUE(replayed.count(r.id)) << r.id << " is not in the replay: " << status.dump();
        EXPECT_EQ(replayed[r.id], std::make_pair(stored["kills"].get<int>(), stored["deaths"].get<int>()))
            << r.id << ": " << status.dump();
        deaths += stored["deaths"].get<int>();
    }
    EXPECT_GE(deaths, 2);
}

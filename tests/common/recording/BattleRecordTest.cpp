// A battle's recording: what is written reads back the same, a file cut short reads up to
// its last whole record and says so, and damaged bytes are refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/recording/BattleReader.h"
#include "common/recording/BattleWriter.h"

using namespace common;
using namespace common::recording;

namespace {

std::vector<uint8_t> Bytes(const Record& r)
{
    return std::visit([](const auto& m) { return Encode(m); }, r);
}

BattleHeader Header()
{
    BattleHeader h;
    h.battleId = "node1-42";
    h.room = "ねこ部屋";
    h.node = "127.0.0.1:7701";
    h.appVersion = "1.0.0";
    h.startUnixMs = 1'800'000'000'123;
    h.capacity = 16;
    h.roomProperties = {{"m", int16_t{2}}, {"t", std::string("ねこ")}};
    h.lobbyKeys = {"m"};
    h.settings = {{"kill_min_alive_ms", std::string("1000")}};
    return h;
}

RecordedCall Call(int16_t sender, int method, ValueList args, CallTarget target = CallTarget::All, int16_t to = 0)
{
    RecordedCall c;
    c.sender = sender;
    c.method = static_cast<uint16_t>(method);
    c.target = target;
    c.args = std::move(args);
    c.targetPlayer = to;
    return c;
}

// A little of everything a battle holds, each at its time.
std::vector<BattleEvent> Battle()
{
    return {
        {0, room::PlayerEntered{{1, "tama", {{"p", std::string("ねこ")}}, false}}},
        {0, room::MasterChanged{1}},
        {15, room::PlayerEntered{{2, "mike", {}, true}}},
        {40, Call(1, rpc::UpdateTransform::kIndex, rpc::Values(rpc::UpdateTransform{1, int64_t{1} << 40}),
                  CallTarget::Others)},
        {41, Call(2, rpc::Shoot::kIndex, rpc::Values(rpc::Shoot{2, 7, 1, -5, 9, 120}))},
        {900, Call(1, rpc::SyncItemBox::kIndex,
                   rpc::Values(rpc::SyncItemBox{{1, 2, 3}, {0, 1, 0}}), CallTarget::Player, 2)},
        {901, room::RoomPropertiesChanged{{{"m", int16_t{3}}}}},
        {902, room::PlayerPropertiesChanged{2, {{"r", int32_t{1500}}}}},
        {1200, chat::Message{"room:ねこ部屋", "mike", true, "よろしく"}},
        {70'000, MemberLeft{1, LeaveReason::Kicked}},
        {70'000, room::MasterChanged{2}},
        {71'000, MemberLeft{2, LeaveReason::Disconnected}},
        {71'000, BattleClosed{CloseReason::Emptied}},
    };
}

class BattleRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = std::filesystem::temp_directory_path() /
               ("battle-record-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // The battle written in batches of `perFrame` records, one frame each; the file's bytes.
    std::string Write(const std::vector<BattleEvent>& events, size_t perFrame = 3)
    {
        const std::string path = (_dir / "battle.pbr").string();
        std::filesystem::remove(path);
        std::string error;
        auto w = BattleWriter::Create(path, Header(), _zstd, error);
        EXPECT_TRUE(w) << error;
        if (!w) return {};
        RecordStream s;
        for (size_t i = 0; i < events.size(); ++i) {
            s.Add(events[i].timeMs, Bytes(events[i].record));
            if ((i + 1) % perFrame == 0) {
                EXPECT_TRUE(w->Write(s.Take()));
            }
        }
        EXPECT_TRUE(w->Write(s.Take()));
        w.reset();
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static std::vector<BattleEvent> ReadAll(BattleReader& r)
    {
        std::vector<BattleEvent> out;
        while (auto e = r.Next()) out.push_back(std::move(*e));
        return out;
    }

    std::filesystem::path _dir;
    FrameCompressor _zstd;
};

void ExpectSame(const std::vector<BattleEvent>& got, const std::vector<BattleEvent>& want, size_t count)
{
    ASSERT_LE(count, want.size());
    ASSERT_EQ(got.size(), count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(got[i].timeMs, want[i].timeMs) << i;
        EXPECT_EQ(got[i].record.index(), want[i].record.index()) << i;
        EXPECT_EQ(Bytes(got[i].record), Bytes(want[i].record)) << i;
    }
}

}  // namespace

TEST_F(BattleRecordTest, ReadsBackWhatWasWritten)
{
    const auto battle = Battle();
    const std::string bytes = Write(battle);
    std::string error;
    auto r = BattleReader::Open((_dir / "battle.pbr").string(), error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(Encode(r->Header()), Encode(Header()));
    ExpectSame(ReadAll(*r), battle, battle.size());
    EXPECT_EQ(r->EndReason(), BattleReader::End::Closed);
    EXPECT_TRUE(r->Error().empty());
    EXPECT_EQ(r->RecordsRead(), battle.size() + 1);
    // The file is plain zstd: its frames begin with zstd's magic.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x28\xB5\x2F\xFD", 4));
}

TEST_F(BattleRecordTest, TheRelaysEncodedCallIsTheCallRecord)
{
    // The relay frames the entry it already encoded for its receivers; a reader sees the record.
    for (const RecordedCall& call : {Call(3, rpc::Jump::kIndex, {int16_t{3}}),
                                     Call(1, rpc::SyncItem::kIndex,
                                          rpc::Values(rpc::SyncItem{{1}, {2}, {3}, {int64_t{4}}}), CallTarget::Player,
                                          -7)}) {
        RecordStream relay, typed;
        relay.AddCall(5, Encode(static_cast<const room::CallEntry&>(call)), call.target, call.targetPlayer);
        typed.AddRecord(5, call);
        EXPECT_EQ(relay.Take(), typed.Take());
    }
}

TEST_F(BattleRecordTest, ACutFileReadsUpToItsLastWholeRecordAndSaysSo)
{
    const auto battle = Battle();
    const std::string whole = Write(battle, 1);  // a frame per record, as after a crash at any point
    // Without the closing record, then cut at every length past the header's frame.
    size_t previousCount = battle.size();
    for (size_t cut = whole.size() - 1; cut > 40; --cut) {
        std::string error;
        auto r = BattleReader::FromBytes(whole.substr(0, cut), error);
        if (!r) {
            EXPECT_NE(error.find("stops before its header"), std::string::npos) << cut << ": " << error;
            continue;
        }
        const auto got = ReadAll(*r);
        if (got.size() == battle.size()) {
            // Only the last frame's checksum is missing: every record arrived whole.
            EXPECT_GE(cut, whole.size() - 4);
            EXPECT_EQ(r->EndReason(), BattleReader::End::Closed);
            continue;
        }
        ASSERT_EQ(r->EndReason(), BattleReader::End::Truncated) << cut << ": " << r->Error();
        EXPECT_NE(r->Error().find("stops at"), std::string::npos) << r->Error();
        EXPECT_LE(got.size(), previousCount);
        ASSERT_LT(got.size(), battle.size());
        ExpectSame(got, battle, got.size());
        previousCount = got.size();
    }
    EXPECT_LE(previousCount, 1u);
}

TEST_F(BattleRecordTest, WithoutItsClosingRecordTheFileIsTruncated)
{
    auto battle = Battle();
    battle.pop_back();
    Write(battle);
    std::string error;
    auto r = BattleReader::Open((_dir / "battle.pbr").string(), error);
    ASSERT_TRUE(r) << error;
    ExpectSame(ReadAll(*r), battle, battle.size());
    EXPECT_TRUE(r->Truncated());
    EXPECT_NE(r->Error().find("without its closing record"), std::string::npos) << r->Error();
}

TEST_F(BattleRecordTest, DamagedBytesAreRefusedWithAReason)
{
    const std::string whole = Write(Battle());
    FrameCompressor zstd;
    auto frame = [&](std::string plain) {
        std::vector<uint8_t> out;
        zstd.Compress(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), out);
        return std::string(out.begin(), out.end());
    };
    const std::string lead = std::string(kMagic, sizeof(kMagic)) + char(kFormatVersion);
    std::vector<uint8_t> header = Encode(Header());
    const std::string headerRecord = std::string("\0", 1) + char(header.size()) + std::string(header.begin(), header.end());
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;  // at open, or at the end of reading
    };
    std::string flipped = whole;
    flipped[flipped.size() / 2] ^= 0x5A;
    const Case cases[] = {
        {"empty", "", "empty file"},
        {"not zstd", "hello, this is text", "not a battle recording"},
        {"another magic", frame("PomtaBX\n\x01"), "not a battle recording"},
        {"a later format", frame(lead.substr(0, 8) + char(9)), "format version 9"},
        {"no header record", frame(lead + std::string("\0\x03\xC9\x01\x02", 5)), "header does not decode"},
        {"a byte flipped", flipped, "damaged"},
        {"an unknown kind", frame(lead + headerRecord + std::string("\x01\x01\x63", 3)), "(kind 99) does not decode"},
        {"a length over the bound", frame(lead + headerRecord + std::string("\x01\xFF\xFF\xFF\x0F", 5)),
         "damaged length"},
        {"an overlong varint", frame(lead + headerRecord + std::string("\x80\x00\x01\xCB\x00", 5)), "damaged length"},
        {"a record with bytes left over",
         frame(lead + headerRecord + std::string("\x01\x03\xCB\x00\x00", 5)), "does not decode"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto r = BattleReader::FromBytes(c.bytes, error);
        if (r) {
            ReadAll(*r);
            EXPECT_EQ(r->EndReason(), BattleReader::End::Corrupt) << c.what;
            error = r->Error();
        }
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(BattleRecordTest, NeverWritesOverAFile)
{
    Write(Battle());
    std::string error;
    EXPECT_FALSE(BattleWriter::Create((_dir / "battle.pbr").string(), Header(), _zstd, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    std::string reason;
    EXPECT_FALSE(BattleReader::Open((_dir / "missing.pbr").string(), reason));
    EXPECT_NE(reason.find("cannot open"), std::string::npos) << reason;
}

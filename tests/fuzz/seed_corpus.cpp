// Writes a seed corpus for every fuzz target: a few well-formed inputs made by our own
// encoders, so that each fuzzer starts past its decoder's first checks instead of from
// nothing. seed_corpus DIR writes DIR/<fuzz target>/<n>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/ChatProtocol.h"
#include "common/RemoteCalls.h"
#include "common/RoomProtocol.h"
#include "common/ServiceLink.h"
#include "common/WebRecords.h"
#include "common/WireCodec.h"
#include "common/recording/BattleWriter.h"
#include "engine/render/ScreenCapture.h"
#include "game/online/ChatMessageParser.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Seeds = std::map<std::string, std::vector<Bytes>>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

const common::ValueList kValues{int16_t{-3},         int32_t{70000}, int64_t{1} << 40, 1.5f, true, std::string("ねこ"),
                                std::vector<int16_t>{1, 2}, std::vector<int64_t>{7}};
const common::PropertyMap kProperties{{"p", std::string("ねこ")}, {"r", int32_t{1500}}, {"c", int16_t{3}}};

void Wire(Seeds& s)
{
    common::WireWriter w;
    w.Values(kValues);
    s["fuzz_wire_values"].push_back(w.Bytes());
    common::WireWriter one;
    one.Values({std::string("a")});
    s["fuzz_wire_values"].push_back(one.Bytes());
}

std::vector<Bytes> RoomMessages()
{
    namespace room = common::room;
    room::CallRequest call{static_cast<uint16_t>(common::FindRemoteCall("RPCShoot")), common::CallTarget::All, 0,
                           {int16_t{1}, int16_t{2}, int16_t{0}, int64_t{5}, int64_t{6}, int16_t{9}}};
    room::Joined joined{true, "部屋", 16, 2, 1, kProperties, {"p"}, {{1, "a", kProperties}, {2, "me", {}}}};
    room::CallsDelivered delivered;
    delivered.calls.push_back(room::Stamped(1, call));
    return {room::Encode(room::Hello{"pomtaro-room", "1.0.5", "ticket", kProperties}),
            room::Encode(room::CreateRoom{"部屋", 16, kProperties, {"p", "r"}, "pw"}),
            room::Encode(room::JoinRoom{"部屋", "pw"}),
            room::Encode(room::SetPlayerProperties{kProperties}),
            room::Encode(call),
            room::Encode(room::Welcome{"me"}),
            room::Encode(room::RoomList{{{"部屋", 1, 16, kProperties}}}),
            room::Encode(joined),
            room::Encode(room::PlayerEntered{{3, "b", kProperties, false}}),
            room::Encode(room::PlayerLeft{3}),
            room::Encode(room::MasterChanged{2}),
            room::Encode(delivered),
            room::Encode(room::SeatToken{std::string(room::kSeatTokenText, 'a'), 20}),
            room::Encode(room::Resume{"pomtaro-room", "1.0.5", "ticket", std::string(room::kSeatTokenText, 'b'), 7}),
            room::Encode(room::Resumed{9}),
            room::Encode(room::PlayerAway{2, true})};
}

void Room(Seeds& s)
{
    for (const Bytes& m : RoomMessages()) s["fuzz_room_messages"].push_back(m);
    // The room client's input: packets split by FF FE.
    Bytes packets;
    for (const Bytes& m : RoomMessages()) {
        packets.insert(packets.end(), m.begin(), m.end());
        packets.push_back(0xFF);
        packets.push_back(0xFE);
    }
    s["fuzz_room_client"].push_back(packets);
    s["fuzz_room_client"].push_back(RoomMessages().back());
}

void Chat(Seeds& s)
{
    namespace chat = common::chat;
    auto& seeds = s["fuzz_chat_messages"];
    seeds.push_back(chat::Encode(chat::Hello{"pomtaro-chat", "1.0.5", "neko01", "ticket"}));
    seeds.push_back(chat::Encode(chat::Subscribe{{"lobby1", "room:部屋"}}));
    seeds.push_back(chat::Encode(chat::Publish{"lobby1", "こんにちは"}));
    seeds.push_back(chat::Encode(chat::Welcome{}));
    const std::string text = game::ChatMessageParser::Parse("ねこ", "neko01", "こんにちは", 1500, 3, 2, 1, 1500, 0);
    s["fuzz_chat_text"].push_back(Text(text));
    s["fuzz_chat_text"].push_back(Text(game::ChatMessageParser::Parse("gm", "gm01", "l:x\r\nr:1", 0, 0, -1, 0, 0, 1)));
}

void Web(Seeds& s)
{
    s["fuzz_webapi_form"] = {
        Text("the_key=k&userid=neko01&password=pw-neko"),
        Text("the_key=k&nickname=%E3%81%AD%E3%81%93&set_rate=1500&set_playerPoint=26&iswin=0"),
        Text("the_key=k&userID=neko01&bantime=2027-01-04+19%3A00%3A00&content=a%0D%0Ab+c")};
    common::UserData user;
    user.player_id = "neko01";
    user.nickname = "ねこ";
    common::CampaignData campaign(nullptr);
    s["fuzz_web_records"] = {Text(user.ToJson()), Text(common::RankingData().ToJson()), Text(campaign.ToJson()),
                             Text(common::PointTableData().ToJson())};
    const std::string body = "the_key=k&userid=neko01&password=pw";
    s["fuzz_http_request"] = {
        Text("POST /Pomtaro/login.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
             "Content-Length: " + std::to_string(body.size()) + "\r\nCookie: pomtaro_session=0123\r\n\r\n" + body),
        Text("GET /Pomtaro/Ranking/rateRanking.txt HTTP/1.1\r\nHost: x\r\n\r\n"),
        Text("POST /p HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab=cd\r\n0\r\n\r\n")};
    common::link::SyncRequest request{"room", 3, {{"k1", "部屋", "aka01", "kuro01", 1767000000, true}}};
    common::link::SyncReply reply{9, false, {{"neko01", 1767000000}}};
    s["fuzz_service_link"] = {Text(common::link::Encode(request)), Text(common::link::Encode(reply))};
}

void Png(Seeds& s)
{
    for (int size : {1, 3, 16}) {
        std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37);
        Bytes png;
        if (engine::ScreenCapture::EncodePng(size, size, rgba, png)) s["fuzz_png"].push_back(png);
    }
}

// A short battle, both as the reader's input forms: a file (first byte 0) and what a file
// decompresses to (first byte 1).
void Battle(Seeds& s, const std::filesystem::path& dir)
{
    namespace rec = common::recording;
    namespace room = common::room;
    rec::BattleHeader header{"node-1", "部屋", "127.0.0.1:7701", "1.0.0", 1767000000000, 16, kProperties, {"p"},
                             {{"kill_min_alive_ms", std::string("1000")}}};
    rec::RecordStream records;
    records.AddRecord(0, room::PlayerEntered{{1, "a", kProperties, false}});
    records.AddRecord(0, room::MasterChanged{1});
    rec::RecordedCall shot;
    shot.sender = 1;
    shot.method = static_cast<uint16_t>(common::rpc::Shoot::kIndex);
    shot.args = common::rpc::Values(common::rpc::Shoot{1, 2, 0, 5, 6, 9});
    records.AddRecord(40, shot);
    records.AddRecord(50, common::chat::Message{"room:部屋", "a", false, "こんにちは"});
    records.AddRecord(60, rec::MemberLeft{1, rec::LeaveReason::Left});
    records.AddRecord(60, rec::BattleClosed{});
    const Bytes body = records.Take();

    rec::RecordStream first;
    first.AddRecord(0, header);
    Bytes plain{1};
    plain.insert(plain.end(), std::begin(rec::kMagic), std::end(rec::kMagic));
    plain.push_back(rec::kFormatVersion);
    const Bytes framedHeader = first.Take();
    plain.insert(plain.end(), framedHeader.begin(), framedHeader.end());
    plain.insert(plain.end(), body.begin(), body.end());
    s["fuzz_battle_record"].push_back(plain);

    const std::filesystem::path path = dir / "battle.seed";
    std::filesystem::remove(path);
    rec::FrameCompressor zstd;
    std::string error;
    if (auto w = rec::BattleWriter::Create(path.string(), header, zstd, error)) w->Write(body);
    std::ifstream in(path, std::ios::binary);
    Bytes file{0};
    file.insert(file.end(), std::istreambuf_iterator<char>(in), {});
    s["fuzz_battle_record"].push_back(file);
    std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_corpus DIR\n");
        return 2;
    }
    Seeds seeds;
    Wire(seeds);
    Room(seeds);
    Chat(seeds);
    Web(seeds);
    Png(seeds);
    std::filesystem::create_directories(argv[1]);
    Battle(seeds, argv[1]);
    for (const auto& [target, inputs] : seeds) {
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / target;
        std::filesystem::create_directories(dir);
        for (size_t i = 0; i < inputs.size(); ++i) {
            std::ofstream out(dir / std::to_string(i), std::ios::binary);
            out.write(reinterpret_cast<const char*>(inputs[i].data()), static_cast<std::streamsize>(inputs[i].size()));
            if (!out) return 1;
        }
    }
    return 0;
}

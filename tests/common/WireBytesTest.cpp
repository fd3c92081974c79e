// The exact bytes of a few messages and calls, as clients of every version already on
// devices send and read them: any change to how messages are declared must leave these alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "common/ChatProtocol.h"
#include "common/RoomProtocol.h"

using namespace common;

namespace {

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char b[3];
    for (uint8_t x : bytes) {
        std::snprintf(b, sizeof b, "%02x", x);
        out += b;
    }
    return out;
}

uint16_t Method(const char* name) { return static_cast<uint16_t>(FindRemoteCall(name)); }

struct Pinned {
    const char* what;
    std::function<std::vector<uint8_t>()> encode;
    const char* hex;
};

}  // namespace

TEST(WireBytes, MessagesAndCallsKeepTheirBytes)
{
    const PropertyMap props{{"c", int16_t(3)}, {"n", std::string("ねこ")}, {"w", int32_t(-7)}};
    const std::vector<Pinned> cases = {
        {"room hello", [&] { return room::Encode(room::Hello{"app", "1.2", "tk", props}); }, "0103006170700300312e320200746b0301006300030001006e050600e381ade3819301007701f9ffffff"},
        {"create room",
         [&] { return room::Encode(room::CreateRoom{"r1", 16, props, {"c", "p"}, "pw"}); }, "0202007231100301006300030001006e050600e381ade3819301007701f9ffffff020001006301007002007077"},
        {"join room", [] { return room::Encode(room::JoinRoom{"r1", ""}); }, "03020072310000"},
        {"leave room", [] { return room::Encode(room::LeaveRoom{}); }, "04"},
        {"set player properties", [&] { return room::Encode(room::SetPlayerProperties{props}); }, "050301006300030001006e050600e381ade3819301007701f9ffffff"},
        {"set room properties", [&] { return room::Encode(room::SetRoomProperties{props}); }, "060301006300030001006e050600e381ade3819301007701f9ffffff"},
        {"shoot request",
         [] {
             return room::Encode(room::CallRequest{Method("RPCShoot"), CallTarget::All, 0,
                                                   {int16_t(2), int16_t(3), int16_t(1), int64_t(-5), int64_t(1) << 40,
                                                    int16_t(120)}});
         },
         "0702000000000600020000030000010002fbffffffffffffff020000000000010000007800"},
        {"sync item request",
         [] {
             return room::Encode(room::CallRequest{Method("RPCSyncItem"), CallTarget::Player, 4,
                                                   {std::vector<int16_t>{1, 2}, std::vector<int16_t>{0, 3},
                                                    std::vector<int16_t>{50, 0}, std::vector<int64_t>{7, -7}}});
         },
         "071300030400040602000100020006020000000300060200320000000802000700000000000000f9ffffffffffffff"},
        {"welcome", [] { return room::Encode(room::Welcome{"cat01"}); }, "4005006361743031"},
        {"refused", [] { return room::Encode(room::Refused{room::Reason::Replaced}); }, "410e"},
        {"room list", [&] { return room::Encode(room::RoomList{{{"a", 2, 16, props}, {"b", 1, 4, {}}}}); }, "42020001006102100301006300030001006e050600e381ade3819301007701f9ffffff010062010400"},
        {"room list changed", [&] { return room::Encode(room::RoomListChanged{{{"a", 3, 16, props}}, {"b"}}); }, "4c010001006103100301006300030001006e050600e381ade3819301007701f9ffffff0100010062"},
        {"joined",
         [&] {
             return room::Encode(room::Joined{true, "r1", 16, 2, 1, props, {"c"},
                                              {{1, "a", props, false}, {2, "b", {}, true}}});
         },
         "43010200723110020001000301006300030001006e050600e381ade3819301007701f9ffffff0100010063020001000100610301006300030001006e050600e381ade3819301007701f9ffffff0002000100620001"},
        {"join failed", [] { return room::Encode(room::JoinFailed{false, room::Reason::WrongPassword}); }, "440008"},
        {"player entered", [&] { return room::Encode(room::PlayerEntered{{3, "c", props, true}}); }, "4503000100630301006300030001006e050600e381ade3819301007701f9ffffff01"},
        {"player left", [] { return room::Encode(room::PlayerLeft{-2}); }, "46feff"},
        {"master changed", [] { return room::Encode(room::MasterChanged{300}); }, "472c01"},
        {"room properties changed", [&] { return room::Encode(room::RoomPropertiesChanged{props}); }, "480301006300030001006e050600e381ade3819301007701f9ffffff"},
        {"player properties changed", [&] { return room::Encode(room::PlayerPropertiesChanged{5, props}); }, "4905000301006300030001006e050600e381ade3819301007701f9ffffff"},
        {"call delivered",
         [] { return room::Encode(room::CallDelivered{3, Method("RPCDead"), CallTarget::All, {int16_t(3), int16_t(-1)}}); },
         "4a03000500000200030000ffff"},
        {"left room", [] { return room::Encode(room::LeftRoom{}); }, "4b"},
        {"seat token", [] { return room::Encode(room::SeatToken{"0123456789abcdef0123456789abcdef", 20}); }, "4e200030313233343536373839616263646566303132333435363738396162636465661400"},
        {"resume", [] { return room::Encode(room::Resume{"a", "v", "t", "0123456789abcdef0123456789abcdef", 300}); }, "08010061010076010074" "20003031323334353637383961626364656630313233343536373839616263646566ac02"},
        {"resumed", [] { return room::Encode(room::Resumed{300}); }, "4fac02"},
        {"player away", [] { return room::Encode(room::PlayerAway{2, true}); }, "50020001"},
        {"calls delivered",
         [] {
             return room::Encode(room::CallsDelivered{{
                 {300, Method("RPCUpdateTransform"), CallTarget::Others, {int16_t(300), int64_t(-(1ll << 60))}},
                 {2, Method("RPCJoinSync"), CallTarget::All,
                  {int16_t(2), int64_t(9), int16_t(1500), int16_t(1000), int16_t(900), int32_t(4), int32_t(5), 1.5f,
                   4.0f, int16_t(2), true}},
                 {1, Method("RPCSyncItemBoxWait"), CallTarget::Player,
                  {std::vector<int16_t>{1}, std::vector<int32_t>{250}}},
                 {2, Method("RPCVote"), CallTarget::All, {false}},
             }});
         },
         "4dac0200012c0100000000000000f002090002000900000000000000dc05e803840304000000050000000000c03f00008040020001011803010001000100fa000000021a0000"},
        {"call entry",
         [] {
             return room::Encode(room::CallEntry{{7, Method("RPCGetItemRequest"), CallTarget::MasterClient,
                                                  {int16_t(4), int16_t(7)}}});
         },
         "07110204000700"},
        {"chat hello", [] { return chat::Encode(chat::Hello{"app", "1.2", "cat01", "tk"}); }, "0103006170700300312e32050063617430310200746b"},
        {"subscribe", [] { return chat::Encode(chat::Subscribe{{"world", "ja"}}); }, "0202000500776f726c6402006a61"},
        {"unsubscribe", [] { return chat::Encode(chat::Unsubscribe{{"ja"}}); }, "03010002006a61"},
        {"unsubscribed", [] { return chat::Encode(chat::Unsubscribed{{"ja"}}); }, "43010002006a61"},
        {"publish", [] { return chat::Encode(chat::Publish{"world", "こんにちは"}); }, "040500776f726c640f00e38193e38293e381abe381a1e381af"},
        {"chat welcome", [] { return chat::Encode(chat::Welcome{}); }, "40"},
        {"chat refused", [] { return chat::Encode(chat::Refused{chat::Reason::WrongUser}); }, "4104"},
        {"subscribed", [] { return chat::Encode(chat::Subscribed{{"world", "ja"}, {true, false}}); }, "4202000500776f726c6402006a610a02000100"},
        {"chat message", [] { return chat::Encode(chat::Message{"world", "cat01", true, "にゃ"}); }, "440500776f726c6405006361743031010600e381abe38283"},
    };
    for (const auto& c : cases) {
        auto bytes = c.encode();
        EXPECT_FALSE(bytes.empty()) << c.what;
        EXPECT_EQ(Hex(bytes), c.hex) << c.what;
    }
}

#include "common/WireCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "common/ChatProtocol.h"
#include "common/RemoteCalls.h"
#include "common/RoomProtocol.h"

using namespace common;

TEST(WireCodec, EveryValueTypeRoundTripsExactly)
{
    // One value of each type, in the order of the type tags, so an element's position equals its
    // tag. The count check below fails when a type is added without a value here.
    ValueList values = {int16_t(-2), int32_t(-70000), int64_t(-(1ll << 40)), 1.5f, true, std::string("しろねこ"),
                        std::vector<int16_t>{1, -1}, std::vector<int32_t>{7}, std::vector<int64_t>{1ll << 50},
                        std::vector<float>{0.25f}, std::vector<bool>{true, false}, std::vector<std::string>{"a", ""}};
    ASSERT_EQ(values.size(), static_cast<size_t>(ValueType::Count));
    WireWriter w;
    w.Values(values);
    ASSERT_TRUE(w.Ok());
    WireReader r(w.Bytes());
    ValueList back;
    ASSERT_TRUE(r.Values(back));
    // Nothing may be left over, or writer and reader would disagree on a length.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back, values);
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].index(), i) << "no conversion between types";
}

TEST(WireCodec, HostileBytesAreRefused)
{
    WireWriter w;
    w.Values({std::string("abc"), std::vector<int64_t>{1, 2, 3}});
    const auto& good = w.Bytes();
    // Every truncation fails cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        WireReader r(good.data(), n);
        ValueList v;
        EXPECT_FALSE(r.Values(v)) << n;
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The NaN is copied byte by byte in host order, which is the wire's order on a little-endian
    // machine.
    float nan = std::numeric_limits<float>::quiet_NaN();
    uint8_t nanBytes[4];
    std::memcpy(nanBytes, &nan, 4);
    // The first byte counts the values and the second is a type tag, such as 4 for bool or 8 for
    // an int64 array. String and array lengths take two bytes, low byte first: 0xff 0x03 claims
    // 1023 elements where only one follows. In the text cases, 0x28 cannot continue the sequence
    // that 0xc3 opens, and 0xc0 0xaf spells "/" in two bytes instead of one.
    const Case cases[] = {
        {"unknown type tag", {1, 99}},
        {"bool other than 0 or 1", {1, 4, 2}},
        {"non-finite float", {1, 3, nanBytes[0], nanBytes[1], nanBytes[2], nanBytes[3]}},
        {"array count past the data", {1, 8, 0xff, 0x03, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"array count past the limit", {1, 6, 0xff, 0xff}},
        {"string not UTF-8", {1, 5, 2, 0, 0xc3, 0x28}},
        {"overlong UTF-8", {1, 5, 2, 0, 0xc0, 0xaf}},
        {"too many values", {200}},
    };
    for (const auto& c : cases) {
        WireReader r(c.bytes.data(), c.bytes.size());
        ValueList v;
        EXPECT_FALSE(r.Values(v)) << c.what;
    }
    // A property map with a duplicate key.
    WireWriter dup;
    // The count of 2 matches the two entries and each is well formed, so the repeated key is all
    // that is wrong.
    dup.U8(2);
    for (int i = 0; i < 2; ++i) {
        dup.String("k");
        dup.TypedValue(int16_t(1));
    }
    WireReader r(dup.Bytes());
    PropertyMap props;
    EXPECT_FALSE(r.Properties(props));
}

TEST(WireCodec, WriterRefusesOversizedFields)
{
    WireWriter w;
    w.String(std::string(WireLimits::kMaxString + 1, 'a'));
    EXPECT_FALSE(w.Ok());
    EXPECT_TRUE(room::Encode(room::CallRequest{0, CallTarget::All, 0, ValueList(WireLimits::kMaxValues + 1, int16_t(1))})
                    .empty());
    // A field's own limit holds on the way out too: what the reader would refuse is not built.
    std::string longName(room::kMaxRoomName + 1, 'a');
    EXPECT_TRUE(room::Encode(room::JoinRoom{longName, ""}).empty());
    EXPECT_FALSE(room::Encode(room::JoinRoom{longName.substr(1), ""}).empty());
    std::vector<std::string> keys(WireLimits::kMaxProperties + 1, "k");
    EXPECT_TRUE(room::Encode(room::CreateRoom{"r", 16, {}, keys, ""}).empty());
    EXPECT_TRUE(room::Encode(room::CallRequest{0, static_cast<CallTarget>(9), 0, {}}).empty());
    EXPECT_TRUE(chat::Encode(chat::Subscribed{{"a", "b"}, {true}}).empty()) << "one result per channel";
    EXPECT_TRUE(chat::Encode(chat::Subscribe{std::vector<std::string>(chat::kMaxChannels + 1, "c")}).empty());
}

TEST(RoomProtocol, MessagesRoundTripAndRejectTrailingBytes)
{
    room::Joined j{true, "room", 16, 2, 1, {{"c", int32_t(3)}}, {"c"}, {{1, "a", {}}, {2, "b", {{"r", int16_t(5)}}}}};
    auto bytes = room::Encode(j);
    auto back = room::Decode<room::Joined>(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->members.size(), 2u);
    EXPECT_EQ(std::get<int16_t>(back->members[1].properties.at("r")), 5);
    bytes.push_back(0);
    EXPECT_FALSE(room::Decode<room::Joined>(bytes.data(), bytes.size()));

    // The relay's copy of a request decodes as the same call, stamped.
    const auto transform = static_cast<uint16_t>(FindRemoteCall("RPCUpdateTransform"));
    room::CallRequest req{transform, CallTarget::Others, 0, {int16_t(4), int64_t(-9)}};
    auto reqBytes = room::Encode(req);
    auto request = room::Decode<room::CallRequest>(reqBytes.data(), reqBytes.size());
    ASSERT_TRUE(request);
    auto delivered = room::Encode(room::CallsDelivered{{room::Stamped(4, *request)}});
    auto batch = room::Decode<room::CallsDelivered>(delivered.data(), delivered.size());
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->calls.size(), 1u);
    const auto* call = &batch->calls[0];
    EXPECT_EQ(call->sender, 4);
    EXPECT_EQ(call->method, transform);
    EXPECT_EQ(call->target, CallTarget::Others);
    EXPECT_EQ(call->args, req.args);

    auto msg = chat::Encode(chat::Message{"lobby1", "neko01", true, "text"});
    auto m = chat::Decode<chat::Message>(msg.data(), msg.size());
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->senderIsGameMaster);
    EXPECT_FALSE(chat::Decode<chat::Message>(msg.data(), msg.size() - 1));

    // Above the message limit the messages that share a body refuse as well.
    std::vector<uint8_t> huge(WireLimits::kMaxMessage + 1, 0);
    huge[0] = static_cast<uint8_t>(room::Kind::SetRoomProperties);
    EXPECT_FALSE(room::Decode<room::SetRoomProperties>(huge.data(), huge.size()));
    huge[0] = static_cast<uint8_t>(room::Kind::MasterChanged);
    EXPECT_FALSE(room::Decode<room::MasterChanged>(huge.data(), huge.size()));
    huge[0] = static_cast<uint8_t>(room::Kind::RoomPropertiesChanged);
    EXPECT_FALSE(room::Decode<room::RoomPropertiesChanged>(huge.data(), huge.size()));
}

TEST(RemoteCalls, TableChecksTypesTargetsAndSenders)
{
    // An unknown name is not caught here; the lookup result goes straight to the check, which must
    // answer UnknownMethod.
    auto check = [](const char* name, CallTarget t, ValueList args, int sender, int master) {
        return CheckRemoteCall(FindRemoteCall(name), t, args, sender, master);
    };
    using V = CallVerdict;
    const int master = 1;
    // Player 1 is the master, 2 and 3 are not. The sender's number sits in different places: first
    // in RPCShoot, second in RPCGetItemRequest, where (5, 2) from player 2 passes and (2, 3) is
    // forged. RPCGetItem with the same (5, 2) depends on the master role instead. RPCDisableShot
    // may name player 4 while coming from 3, so its first argument is not tied to the sender.
    struct Case {
        const char* name;
        CallTarget target;
        ValueList args;
        int sender;
        V want;
    } cases[] = {
        {"RPCShoot", CallTarget::All, {int16_t(2), int16_t(0), int16_t(0), int64_t(0), int64_t(0), int16_t(10)}, 2, V::Ok},
        {"RPCShoot", CallTarget::All, {int16_t(3), int16_t(0), int16_t(0), int64_t(0), int64_t(0), int16_t(10)}, 2, V::ForgedSender},
        {"RPCDead", CallTarget::All, {int16_t(2), int32_t(1)}, 2, V::WrongArguments},
        {"RPCUpdateTransform", CallTarget::All, {int16_t(2), int64_t(0)}, 2, V::WrongTarget},
        {"RPCRespawnItem", CallTarget::Others, {int16_t(0), int16_t(1), int64_t(0)}, 2, V::NotMaster},
        {"RPCRespawnItem", CallTarget::Others, {int16_t(0), int16_t(1), int64_t(0)}, master, V::Ok},
        {"RPCGetItemRequest", CallTarget::MasterClient, {int16_t(5), int16_t(2)}, 2, V::Ok},
        {"RPCGetItemRequest", CallTarget::MasterClient, {int16_t(2), int16_t(3)}, 2, V::ForgedSender},
        {"RPCGetItem", CallTarget::All, {int16_t(5), int16_t(2)}, 2, V::NotMaster},
        {"RPCGetItem", CallTarget::All, {int16_t(5), int16_t(2)}, master, V::Ok},
        {"RPCStartKickVote", CallTarget::All, {int16_t(2), int16_t(3)}, 2, V::Ok},
        {"RPCStartKickVote", CallTarget::All, {int16_t(3), int16_t(2)}, 2, V::ForgedSender},
        {"RPCVote", CallTarget::All, {true}, 3, V::Ok},
        {"RPCExecKickOut", CallTarget::All, {int16_t(3)}, 2, V::NotMaster},
        {"RPCEndVote", CallTarget::All, {false}, master, V::Ok},
        {"RPCSpawnRequest", CallTarget::MasterClient, {int16_t(1), int64_t(0)}, 3, V::Ok},
        {"RPCSyncItemBox", CallTarget::Player, {std::vector<int16_t>{}, std::vector<int16_t>{}}, 3, V::NotMaster},
        {"RPCDisableShot", CallTarget::All, {int16_t(4), int16_t(0), int16_t(0)}, 3, V::Ok},
        {"NoSuch", CallTarget::All, {}, 1, V::UnknownMethod},
    };
    for (auto& c : cases) EXPECT_EQ(check(c.name, c.target, c.args, c.sender, master), c.want) << c.name;
    // Written apart from the table because the target is no member of the enumeration; the verdict
    // is WrongTarget although the arguments are right.
    EXPECT_EQ(CheckRemoteCall(FindRemoteCall("RPCVote"), static_cast<CallTarget>(9), {true}, 1, 1), V::WrongTarget);
}

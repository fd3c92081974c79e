#pragma once
// A battle's recording made by hand, as the room service writes one: the header, then each
// record in a frame of its own (so that a cut anywhere leaves whole records before it).
#include <stdexcept>
#include <string>
#include <vector>

#include "common/PropertyKeys.h"
#include "common/recording/BattleWriter.h"

namespace testing_support {

inline common::recording::BattleHeader BattleHeaderFor(const std::string& battleId, const std::string& room)
{
    common::recording::BattleHeader h;
    h.battleId = battleId;
    h.room = room;
    h.node = "127.0.0.1:7701";
    h.appVersion = "1.0.0";
    h.capacity = 16;
    return h;
}

inline void WriteBattleFile(const std::string& path, const common::recording::BattleHeader& header,
                            const std::vector<common::recording::BattleEvent>& events)
{
    common::recording::FrameCompressor zstd;
    std::string error;
    auto writer = common::recording::BattleWriter::Create(path, header, zstd, error);
    if (!writer) throw std::runtime_error(error);
    common::recording::RecordStream stream;
    for (const auto& e : events) {
        stream.Add(e.timeMs, std::visit([](const auto& m) { return common::Encode(m); }, e.record));
        if (!writer->Write(stream.Take())) throw std::runtime_error(writer->Error());
    }
}

// A member with the player data a tank is made from.
inline common::room::PlayerEntered RecordedMember(int16_t number, const std::string& login, int16_t cat)
{
    using namespace common::property;
    common::PropertyMap p{common::PropertyEntry(kPlayerLoginId, login),
                          common::PropertyEntry(kPlayerName, "ねこ" + std::to_string(number)),
                          common::PropertyEntry(kPlayerCharacter, cat),
                          common::PropertyEntry(kPlayerRate, int16_t{1500}),
                          common::PropertyEntry(kPlayerWins, int32_t{3}),
                          common::PropertyEntry(kPlayerLosses, int32_t{2})};
    return {{number, login, p, false}};
}

// A call as the relay stamped it.
template <class Call> common::recording::RecordedCall RecordedCallOf(int16_t sender, const Call& call)
{
    common::recording::RecordedCall c;
    c.sender = sender;
    c.method = static_cast<uint16_t>(Call::kIndex);
    c.target = Call::kTarget;
    c.args = common::rpc::Values(call);
    return c;
}

}  // namespace testing_support

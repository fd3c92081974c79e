#pragma once
// A battle's recording as a room to replay: the calls a spectator would have been sent (to
// all, to all others, and a joiner's state), the members entering and leaving, the master passing on and the
// properties changing, each re-encoded as the room service sends it, at its recorded time.
// Chat lines are kept apart for the chat panel. A file cut short plays to its last record.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ChatProtocol.h"
#include "common/recording/BattleReader.h"
#include "engine/net/ReplayTransport.h"

namespace engine::net {

class RecordedBattle final : public RecordedRoom {
public:
    using End = common::recording::BattleReader::End;

    // None, and why, when the file is not a recording that can be read.
    static std::shared_ptr<RecordedBattle> Open(const std::string& path, std::string& error);

    const common::recording::BattleHeader& Header() const { return _reader->Header(); }
    common::room::Joined Opening() override;
    std::optional<std::vector<uint8_t>> NextDue(double now) override;
    // The chat lines that came due, oldest first.
    std::vector<common::chat::Message> TakeChat();

    // Every record has been played.
    bool Ended() const { return _ended; }
    // Closed, Truncated or Corrupt once ended; Error says why for the last two.
    End EndReason() const { return _reader->EndReason(); }
    const std::string& Error() const { return _reader->Error(); }
    // Seconds into the battle of the last record played.
    double PlayedUpTo() const { return _playedMs / 1000.0; }

private:
    explicit RecordedBattle(std::unique_ptr<common::recording::BattleReader> reader);
    bool ReadAhead();

    std::unique_ptr<common::recording::BattleReader> _reader;
    std::deque<common::recording::BattleEvent> _ahead;  // read, not yet due
    int16_t _firstMember = 0;  // the room's creator, its first master
    std::vector<common::chat::Message> _chat;
    uint32_t _playedMs = 0;
    bool _ended = false;
};

}  // namespace engine::net

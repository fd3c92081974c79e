#pragma once
// The room service's recording of each room's battle, on the relay's own loop. What it does
// there is copy bytes: each event is framed into the battle's buffer, and a buffer goes to
// the disk's thread (BattleFiles) once it is old or large enough. With recording off every
// call is a test of a null pointer.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/ServiceLink.h"
#include "common/Settings.h"
#include "common/recording/BattleRecord.h"
#include "server/realtime/BattleFiles.h"

namespace server {

class BattleRecorder {
public:
    struct Options {
        bool on = false;
        std::string dir;
        BattleFiles::Bounds bounds;
        double flushSeconds = 1.0;
        common::PropertyMap playSettings;  // for each header
    };
    static Options From(const common::Settings& settings);
    explicit BattleRecorder(Options options);
    ~BattleRecorder();

    struct Battle;  // one room's recording
    // The node's name, for the headers, once the service knows its port.
    void SetNode(std::string node) { _node = std::move(node); }
    // Who hears of each battle's start and end (the web API's list of battles).
    void TellBattles(std::function<void(common::link::BattleNote)> tell) { _tell = std::move(tell); }
    // An account in the battle, for that list.
    void Member(Battle* b, const std::string& loginId);
    // A new room's recording, or none with recording off.
    Battle* Open(const std::string& version, const std::string& room, int capacity,
                 const common::PropertyMap& properties, const std::vector<std::string>& lobbyKeys, double now);
    // A relayed call, from the entry the relay encoded for its receivers.
    void Call(Battle* b, const std::vector<uint8_t>& entry, common::CallTarget target, int16_t targetPlayer);
    // A message the service encoded for the room's members, or a record of the recording's own.
    void Add(Battle* b, double now, const std::vector<uint8_t>& message)
    {
        if (Recording(b)) Added(*b, now, message);
    }
    template <class R> void Add(Battle* b, double now, const R& record)
    {
        if (Recording(b)) Added(*b, now, common::Encode(record));
    }
    // The closing record; `b` is gone after it.
    void Close(Battle*& b, double now, common::recording::CloseReason why);
    // Hands due buffers to the disk and takes the chat lines heard since the last tick.
    void Tick(double now);
    double NextFlush() const { return _battles.empty() ? kNever : _nextFlush; }
    // Until every record so far is on disk.
    void Drain();

    static const std::string& IdOf(const Battle* b);
    static const std::string& PathOf(const Battle* b);
    // Milliseconds into the battle.
    static uint32_t TimeOf(const Battle* b, double now);

private:
    static constexpr double kNever = 1e300;
    struct ChatInbox;
    bool Recording(const Battle* b) const;
    void Added(Battle& b, double now, const std::vector<uint8_t>& message);
    void Hand(Battle& b, double now);
    void TakeChat();

    const Options _options;
    std::string _node;
    std::function<void(common::link::BattleNote)> _tell;
    std::shared_ptr<BattleFiles> _files;
    std::unordered_map<std::string, std::unique_ptr<Battle>> _battles;  // by id
    std::shared_ptr<ChatInbox> _chat;
    double _nextFlush = kNever;
};

}  // namespace server

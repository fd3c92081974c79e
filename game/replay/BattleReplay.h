#pragma once
// Plays a recorded battle in the battle scene. The recording stands in for the room service
// behind the room connection, so the battle code runs as in a live room with every tank
// another's; its clock is the game's, scaled by the pace. The camera follows one recorded
// tank (N and B switch, 1 2 4 8 set the pace), P pauses. Every death the battle counts is
// tallied for the status line; where nobody watches (headless, offscreen) the run ends once
// the recording has played out.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/RecordedBattle.h"
#include "engine/net/RoomClient.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace engine {
class Text;
}

namespace game {

class Player;

class BattleReplay : public SingletonMonoBehaviour<BattleReplay>, public engine::net::RoomListener {
public:
    struct Options {
        int follow = 0;   // a player number; 0: the first tank
        float speed = 1;  // times the recorded pace
        bool endWithRecording = true;
    };
    struct Standing {
        int16_t number = 0;
        std::string loginId;
        int kills = 0, deaths = 0;
    };

    // Enters the recording's room as a spectator; the battle scene loads next. False, with
    // the reason logged, when the file cannot be replayed.
    static bool Begin(const std::string& path, Options options);

    const std::string& BattleId() const { return _battle->Header().battleId; }
    // Everyone who was in the battle, in number order.
    std::vector<Standing> Standings() const;
    bool Truncated() const { return _battle->Ended() && _battle->EndReason() == engine::net::RecordedBattle::End::Truncated; }
    bool Finished() const { return _finished; }
    bool Paused() const { return _paused; }
    float Speed() const { return _options.speed; }
    // The number of the tank the camera follows; -1: none yet.
    int16_t Followed() const { return _followed; }

    void Update() override;
    void OnDestroy() override;
    void OnPlayerEntered(const engine::net::RoomPlayer& member) override;
    void OnLeftRoom() override;

private:
    static void CountDeath(int16_t victim, int16_t killer);
    void ReadKeys();
    void Follow(int step);
    void ShowChat();
    void CheckEnd();
    void ShowBanner();
    void ApplyPace();

    std::shared_ptr<engine::net::RecordedBattle> _battle;
    Options _options;
    std::map<int16_t, Standing> _tally;
    int16_t _followed = -1;
    bool _paused = false;
    bool _finished = false;
    bool _listening = false;
    double _endSeenAt = -1;
    Ref<engine::Text> _banner, _followText, _hints;
};

}  // namespace game

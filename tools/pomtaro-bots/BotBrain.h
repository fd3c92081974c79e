#pragma once
// What one bot does, once a frame, in whatever scene its client shows: it answers popups
// as a player would (and counts the unexpected ones as errors), logs in or creates its
// account, finds or makes its room in the lobby, plays the battle (BotBattle), chats now and
// then, and goes back to the lobby and in again when its plan says so. Everything reaches
// the game as touches and typing.
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tools/pomtaro-bots/BotBattle.h"
#include "tools/pomtaro-bots/BotHands.h"
#include "tools/pomtaro-bots/BotPlan.h"
#include "tools/pomtaro-bots/BotReport.h"

namespace game {
class Popup;
}

namespace bots {

class BotBrain {
public:
    explicit BotBrain(const BotPlan& plan);

    // Before each frame; now is the client's game time.
    void Think(float now, BotPhase phase);
    // The account as the device holds it, the errors seen and whether a battle was reached.
    BotResult Result() const;
    const std::string& Scene() const { return _scene; }
    bool InBattle() const { return _battle.HasTank() && _scene == "inGame"; }
    // Every popup text seen, with the scene it was seen in ("login: ..."), oldest first.
    const std::vector<std::string>& PopupsSeen() const { return _popupsSeen; }

private:
    struct Step {
        std::string what;
        std::function<bool()> act;  // true when done; retried every frame until then
    };

    void OnSceneChanged(float now);
    void HandlePopup(game::Popup* popup, float now);
    void Login(float now);
    void Lobby(float now);
    void ScrollTowards(engine::GameObject* element);
    void Battle(float now, BotPhase phase);
    void MaybeChat(float now);
    bool RunSteps(float now);
    void Queue(std::string what, std::function<bool()> act);
    void Error(const std::string& text);
    void NoteRecord();
    void NoteProgress(float now) { _progressAt = now; }

    BotPlan _plan;
    BotHands _hands;
    std::mt19937_64 _random;
    BotBattle _battle;

    std::string _scene;
    engine::Ref<game::Popup> _popup;  // the popup being answered
    float _popupSince = 0;
    std::deque<Step> _steps;
    float _stepSince = 0;
    float _nextTapAt = 0;       // steps: a moment between two taps
    float _nextDecisionAt = 0;  // the scene's next choice (log in again, look at the room list)
    float _progressAt = 0;
    float _sceneSince = 0;
    float _nextChatAt = 0;
    double _nextShotAt = 0;  // wall-clock seconds since the fleet started
    int _shots = 0;
    int _joinFailures = 0;
    bool _leaving = false;
    float _continueAfter = 2;
    float _nextContinueAt = 0;
    float _battleLeaveAt = 0;

    BotResult _result;
    std::vector<std::string> _popupsSeen;
};

}  // namespace bots

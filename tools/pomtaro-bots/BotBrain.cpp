#include "tools/pomtaro-bots/BotBrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/Log.h"
#include "engine/core/Engine.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "game/debug/UiDriver.h"
#include "game/hud/InGameUI.h"
#include "game/online/RoomListNode.h"
#include "game/online/RoomScene.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupChangeNickName.h"
#include "game/ui/PopupCreateRoom.h"
#include "game/ui/PopupJoinPassword.h"
#include "game/web/LoginScene.h"
#include "game/web/UserDataManager.h"

namespace bots {

namespace {

constexpr float kStepTimeout = 10;    // a tap or a field that does not come within this is an error
constexpr float kStuckTimeout = 120;  // this long outside a battle without getting further

// Popups a player meets on the normal way; anything else is an error.
struct PopupRule {
    const char* start;
    enum Answer { OK, No } answer;
};
constexpr PopupRule kExpected[] = {
    {"IDの新規作成を行いました。", PopupRule::OK},
    {"よろしければ、\n★5の評価を頂けませんか？", PopupRule::No},
    {"ついでに、", PopupRule::No},
    {"ご協力ありがとうございました！", PopupRule::OK},
};
// A room that filled up or emptied between the list and the tap: try again, unless it keeps happening.
constexpr const char* kJoinRaces[] = {"ルーム入室失敗", "ルーム参加失敗"};
constexpr int kJoinRetries = 3;

const char* const kChatLines[] = {"よろしくね！", "がんばるにゃ", "いくぞー！", "まけないよ", "ナイス！", "にゃーん",
                                  "つよい…", "もう一回！"};

bool StartsWith(const std::string& s, const char* piece) { return s.rfind(piece, 0) == 0; }

std::string SceneState(const std::string& scene)
{
    if (scene == "login")
        if (game::LoginScene* s = game::LoginScene::Instance()) return game::LoginScene::GetStateName(s->GetState());
    if (scene == "room")
        if (game::RoomScene* s = game::RoomScene::Instance()) return game::RoomScene::GetStateName(s->GetState());
    return "";
}

}  // namespace

BotBrain::BotBrain(const BotPlan& plan) : _plan(plan), _random(plan.seed), _battle(_plan, _hands, _random)
{
    _result.id = plan.loginId;
    _nextChatAt = std::uniform_real_distribution<float>(20, 60)(_random);
}

void BotBrain::Queue(std::string what, std::function<bool()> act)
{
    if (_steps.empty()) _stepSince = -1;
    _steps.push_back({std::move(what), std::move(act)});
}

bool BotBrain::RunSteps(float now)
{
    if (_steps.empty()) return false;
    if (now < _nextTapAt) return true;
    if (_stepSince < 0) _stepSince = now;
    Step& step = _steps.front();
    if (step.act()) {
        _steps.pop_front();
        _stepSince = -1;
        // A person takes a moment between two taps.
        _nextTapAt = now + std::uniform_real_distribution<float>(0.15f, 0.4f)(_random);
    } else if (now - _stepSince > kStepTimeout) {
        Error(_scene + ": could not " + step.what);
        _steps.clear();
    }
    return true;
}

void BotBrain::Error(const std::string& text)
{
    for (const std::string& e : _result.errors)
        if (e == text) return;
    if (_result.errors.size() < 32) _result.errors.push_back(text);
}

// Taps a text field, and once it has the focus empties it and types; done when the field
// shows the text (typed again when it does not).
static std::function<bool()> TypeStep(BotHands& hands, std::string field, std::string text)
{
    auto framesSinceTyped = std::make_shared<int>(-1);
    return [&hands, field = std::move(field), text = std::move(text), framesSinceTyped] {
        engine::GameObject* go = game::UiDriver::Find(field);
        auto* input = go ? go->GetComponent<engine::InputField>() : nullptr;
        if (!input) return false;
        if (*framesSinceTyped >= 0 && input->Text() == text) return true;
        if (!input->IsFocused()) {
            hands.Tap(go);
            *framesSinceTyped = -1;
        } else if (*framesSinceTyped < 0 || ++*framesSinceTyped > 30) {
            hands.TypeIntoFocused(input, text);
            *framesSinceTyped = 0;
        }
        return false;
    };
}

void BotBrain::Think(float now, BotPhase phase)
{
    const std::string& scene = engine::Engine::Current().SceneName();
    if (scene != _scene) {
        _scene = scene;
        OnSceneChanged(now);
    }
    NoteRecord();
    if (phase == BotPhase::Stop) return;

    if (game::Popup* top = game::UiDriver::TopPopup()) {
        _hands.LiftAll();
        HandlePopup(top, now);
        return;
    }
    _popup = {};
    if (_scene == "inGame") {
        Battle(now, phase);
    } else if (now - _progressAt > kStuckTimeout) {
        Error("stuck in " + _scene + " " + SceneState(_scene));
        NoteProgress(now);
    }
    if (RunSteps(now) || phase != BotPhase::Play) return;
    if (_scene == "login") Login(now);
    else if (_scene == "room") Lobby(now);
    MaybeChat(now);
}

void BotBrain::OnSceneChanged(float now)
{
    common::Log::Info("bot: scene " + _scene + " at " + std::to_string(now) + " s");
    _steps.clear();
    _hands.LiftAll();
    _sceneSince = now;
    _nextTapAt = _nextDecisionAt = now + 0.5f;
    NoteProgress(now);
    if (_scene == "inGame") {
        _battle.Enter(now);
        _leaving = false;
        _nextShotAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - _plan.start).count() + 3;
        _battleLeaveAt = 0;
    }
}

void BotBrain::HandlePopup(game::Popup* popup, float now)
{
    if (popup != _popup.Get()) {
        _popup = popup;
        _popupSince = now;
        _steps.clear();
        std::string text = game::UiDriver::PopupText(popup);
        _popupsSeen.push_back(_scene + ": " + text);
        common::Log::Info("bot: popup at " + std::to_string(now) + " s: " + text);
        auto tap = [this](engine::Ref<engine::GameObject> button) {
            return [this, button] { return _hands.Tap(button.Get()); };
        };
        engine::Ref<engine::GameObject> ok = popup->_buttonOK, yes = popup->_buttonYES, no = popup->_buttonNO;
        if (dynamic_cast<game::PopupChangeNickName*>(popup)) {
            Queue("type the nickname", TypeStep(_hands, "InputNickName", _plan.nickname));
            Queue("confirm the nickname", tap(yes));
            return;
        }
        if (dynamic_cast<game::PopupCreateRoom*>(popup)) {
            Queue("type the room name", TypeStep(_hands, "InputRoomName", _plan.room));
            Queue("create the room", tap(yes));
            return;
        }
        if (dynamic_cast<game::PopupJoinPassword*>(popup)) {
            Error(_scene + ": a room asked for a password");
            Queue("give up the locked room", tap(no));
            return;
        }
        if (text == game::InGameUI::t_exitQuestion) {
            if (!_leaving) Error(_scene + ": asked to leave the room without wanting to");
            Queue("answer the exit question", tap(_leaving ? yes : no));
            return;
        }
        const PopupRule* rule = nullptr;
        for (const PopupRule& r : kExpected)
            if (StartsWith(text, r.start)) rule = &r;
        bool race = false;
        for (const char* r : kJoinRaces) race = race || StartsWith(text, r);
        if (race && ++_joinFailures < kJoinRetries) rule = &kExpected[0];
        if (!rule) Error(_scene + ": " + text);
        bool wantsNo = rule && rule->answer == PopupRule::No;
        engine::Ref<engine::GameObject> button = wantsNo && no ? no : ok ? ok : no ? no : yes;
        Queue("answer the popup", tap(button));
        return;
    }
    if (!RunSteps(now) && now - _popupSince > 4) _popup = {};  // not gone: answer it again
}

void BotBrain::Login(float now)
{
    game::LoginScene* s = game::LoginScene::Instance();
    if (!s || !s->IsWaitingForLogin() || now < _nextDecisionAt) return;
    Queue("type the login ID", TypeStep(_hands, "InputID", _plan.loginId));
    Queue("type the password", TypeStep(_hands, "InputPW", _plan.password));
    Queue("tap the login button", [this] { return _hands.Tap("ButtonLogin"); });
    _nextDecisionAt = now + 3;
}

void BotBrain::Lobby(float now)
{
    game::RoomScene* s = game::RoomScene::Instance();
    if (!s || !s->IsMainState() || now < _nextDecisionAt) return;
    // The room list comes a moment after the lobby opens.
    if (now - _sceneSince < 2) return;
    game::RoomListNode* best = nullptr;
    int bestMembers = -1;
    for (game::RoomListNode* node : engine::Engine::Current().FindObjectsOfType<game::RoomListNode>()) {
        if (!node->_textRoomName || node->_textRoomName->text != _plan.room || !node->_textMember) continue;
        int members = 0, capacity = 0;
        if (std::sscanf(node->_textMember->text.c_str(), "%d/%d", &members, &capacity) != 2) continue;
        if (members < capacity && members < _plan.roomSize && members > bestMembers) {
            best = node;
            bestMembers = members;
        }
    }
    if (best && !game::UiDriver::CanClick(best->GetGameObject())) {
        ScrollTowards(best->GetGameObject());
        _nextDecisionAt = now + 1.5f;
    } else if (best) {
        engine::Ref<engine::GameObject> node = best->GetGameObject();
        // The list may be rebuilt or glide on meanwhile: then the next look chooses again.
        Queue("tap the room " + _plan.room, [this, node] {
            if (!node || !game::UiDriver::CanClick(node.Get())) {
                _nextDecisionAt = 0;
                return true;
            }
            return _hands.Tap(node.Get());
        });
        _nextDecisionAt = now + 4;
    } else if (_plan.createsRoom || now - _sceneSince > 15) {
        Queue("tap the room creation button", [this] { return _hands.Tap("ButtonCreateRoom"); });
        _nextDecisionAt = now + 6;
    } else {
        Queue("refresh the room list", [this] { return _hands.Tap("ButtonRefresh"); });
        _nextDecisionAt = now + 2.5f;
    }
}

// A room below or above the visible part of the list: a finger drags the list towards it.
void BotBrain::ScrollTowards(engine::GameObject* element)
{
    auto* scroll = element->GetComponentInParent<engine::ScrollRect>();
    auto* target = element->GetComponent<engine::RectTransform>();
    engine::RectTransform* view = scroll ? scroll->viewport.Get() : nullptr;
    if (!view && scroll) view = scroll->GetGameObject()->GetComponent<engine::RectTransform>();
    if (!view || !target) return;
    auto centre = [](engine::RectTransform* r) {
        engine::Vector3 c[4];
        r->GetWorldCorners(c);
        return std::pair{engine::Vector2{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f}, std::abs(c[2].y - c[0].y)};
    };
    auto [from, height] = centre(view);
    const float dy = std::clamp(from.y - centre(target).first.y, -0.4f * height, 0.4f * height);
    auto moves = std::make_shared<int>(0);
    constexpr int kMoves = 6;
    Queue("drag the room list", [this, from, dy, moves] {
        if (*moves == kMoves) {
            _hands.Lift(BotHands::Finger::MainStick);
            return true;
        }
        ++*moves;
        _hands.Drag(BotHands::Finger::MainStick, from, {from.x, from.y + dy * *moves / kMoves});
        return false;
    });
}

void BotBrain::Battle(float now, BotPhase phase)
{
    _battle.Think(now, phase);
    if (!_battle.HasTank()) {
        if (now - _progressAt > kStuckTimeout) {
            Error("inGame: no tank of its own");
            NoteProgress(now);
        }
        return;
    }
    NoteProgress(now);
    _result.reachedBattle = true;
    _joinFailures = 0;
    if (phase == BotPhase::Play && _steps.empty()) {
        // After a death, a look at the game-over panel, then on again.
        if (_battle.DeadFor(now) > _continueAfter && now >= _nextContinueAt) {
            Queue("tap continue", [this] { return _hands.Tap("ContinueButton"); });
            _continueAfter = std::uniform_real_distribution<float>(1.5f, 3.5f)(_random);
            _nextContinueAt = now + 6;
        } else if (_plan.leaveAfter > 0 && !_leaving && _battle.DeadFor(now) < 0 &&
                   _battle.TimeInBattle(now) > _plan.leaveAfter) {
            _leaving = true;
            Queue("tap the exit button", [this] { return _hands.Tap("ExitButton"); });
        }
    }
    // Pictures go by the wall clock: a rendering client may run slower than the game.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _plan.start).count();
    if (!_plan.screenshotDir.empty() && wall >= _nextShotAt) {
        char name[32];
        std::snprintf(name, sizeof name, "battle-%03d.png", ++_shots);
        engine::ScreenCapture::CaptureScreenshot((std::filesystem::path(_plan.screenshotDir) / name).string());
        _nextShotAt = wall + _plan.screenshotEvery;
    }
}

void BotBrain::MaybeChat(float now)
{
    if (now < _nextChatAt || !_steps.empty()) return;
    _nextChatAt = now + std::uniform_real_distribution<float>(25, 70)(_random);
    if (!game::UiDriver::CanClick(game::UiDriver::Find("InputChat"))) return;
    size_t line = std::uniform_int_distribution<size_t>(0, std::size(kChatLines) - 1)(_random);
    Queue("type a chat line", TypeStep(_hands, "InputChat", kChatLines[line]));
    Queue("send the chat line", [this] { return _hands.Tap("ButtonSendChat"); });
}

void BotBrain::NoteRecord()
{
    std::shared_ptr<game::UserData> u = game::UserDataManager::GetCurrentUserData();
    if (!u) return;
    if (!u->player_id.empty()) _result.id = u->player_id;
    _result.kills = u->wincount;
    _result.deaths = u->losecount;
    _result.rate = u->rate;
    _result.points = u->player_point;
}

BotResult BotBrain::Result() const { return _result; }

}  // namespace bots

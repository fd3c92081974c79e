#pragma once
// The login scene's controller: one job at a time it downloads the rankings, the campaign
// and the newest version, then waits for the login button; a successful login saves the
// credentials, greets a new account (and asks for its nickname), loads the user record and
// moves on to the lobby. Every outcome is a popup. The connection manager reaches the
// disconnect flag before any login scene exists: it tells the next one to explain a lost
// connection.
#include <functional>
#include <string>
#include <utility>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/foundation/BaseScene.h"
#include "game/foundation/Dialogs.h"
#include "game/foundation/StateMachine.h"

namespace game {

class LoginScene : public BaseScene<LoginScene> {
public:
    enum class State {
        PopWait = 0,
        GetRankingData = 1,
        GetCampaignData = 2,
        GetVersionData = 3,
        Main = 4,
        WaitLogin = 5,
        GetUserData = 6,
        End = 7,
    };
    static const char* GetStateName(State state);

    // Per client.
    static thread_local bool t_isDisconnectGame;
    static void SetDisconnectFlag(bool flag) { t_isDisconnectGame = flag; }
    // A ban learnt from any reply, for the next login scene to show in place of the
    // lost-connection notice, until the player closes it; nothing while a login scene is
    // already showing (the ban's own popup stays there).
    static void KeepBanNotice(const std::string& text);
    // The player logged out (the options' log-out): the lost connection that follows is no
    // news, so the next login scene shows no notice for it. Taken once.
    static void LeaveQuietly() { t_leftQuietly = true; }
    static bool TakeQuietLeave() { return std::exchange(t_leftQuietly, false); }

    static constexpr int t_minInputLength = 3;
    static constexpr int t_maxInputLength = 16;
    static constexpr int t_evaluationLoginCount = 10;
    // A start-up download is tried this often, waiting 1, 2, 4 s between tries.
    static constexpr int t_downloadTries = 4;
    static constexpr float t_firstRetryDelay = 1;

    // Scene data.
    Ref<InputField> _idInputField;
    Ref<InputField> _pwInputField;
    Ref<engine::Text> _textVersion;
    // Keeps a downloaded ranking (JSON) for the ranking popups: by rate, or by kills.
    std::function<void(const std::string& json, bool byRate)> _keepRanking;
    // Opens the nickname popup that a new account fills in; empty when none opens.
    std::function<Dialogs::IsClosed()> _askNickName;

    void ButtonLogin();
    void ButtonShare();
    void OnPushOpenAppPage();
    void OnPushEvaluation();
    void OnPushShowTwitter();

    State GetState() const { return _state.CurrentState(); }
    // In Main with the visit counted: the login button acts.
    bool IsWaitingForLogin() const { return _state.CurrentState() == State::Main && _state.CurrentStep() > 0; }

    void Start() override;
    void Update() override;

    // "1.0.9" against "1.1.0": true when the app's number is smaller. Texts that do not read
    // as numbers once their dots are gone never ask for an update.
    static bool IsOlderVersion(const std::string& appVersion, const std::string& serverVersion);

private:
    void UpdatePopWait();
    void UpdateGetRankingData();
    void UpdateGetCampaignData();
    void UpdateGetVersionData();
    void UpdateMain();
    void UpdateWaitLogin();
    void UpdateGetUserData();
    void ShowLoginError();
    void Download(void (*send)());
    bool RetryingDownload();
    bool Unreachable();
    static Dialogs::IsClosed Message(const std::string& text);

    static thread_local std::string t_banNotice;
    static thread_local bool t_leftQuietly;

    Dialogs::IsClosed _popup;
    Dialogs::IsClosed _showPopup;
    bool _noticesShown = false;  // Start has shown what was waiting
    void (*_download)() = nullptr;  // the start-up download in flight, to send again
    int _downloadTries = 0;
    float _retryWait = 0;
    bool _isNewIDCreate = false;
    StateMachine<State> _state;
};

}  // namespace game

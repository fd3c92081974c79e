#include "game/web/LoginScene.h"

#include <array>

#include "common/Utf16.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/Common.h"
#include "game/foundation/Dialogs.h"
#include "game/foundation/MySceneManager.h"
#include "game/save/SaveDataManager.h"
#include "game/share/AdMobManager.h"
#include "game/share/PostManager.h"
#include "game/web/CampaignManager.h"
#include "game/web/NetworkManager.h"
#include "game/web/UserDataManager.h"

namespace game {

thread_local bool LoginScene::t_isDisconnectGame = false;
thread_local std::string LoginScene::t_banNotice;
thread_local bool LoginScene::t_leftQuietly = false;

void LoginScene::KeepBanNotice(const std::string& text)
{
    if (LoginScene* self = Instance(); self && self->_noticesShown) return;
    t_banNotice = text;
}

namespace {

using Err = NetworkManager::ErrorType;

size_t Utf16Length(const std::string& text) { return common::ToUtf16(text).size(); }

// A reply shown to the player is cut short: the popup must stay readable whatever came back.
std::string Shortened(const std::string& text)
{
    // Counted in UTF-16 units: a reply of 120 units is shown whole, one of 121 loses its last unit
    // and gains the ellipsis.
    constexpr size_t kShown = 120;
    std::u16string units = common::ToUtf16(text);
    if (units.size() <= kShown) return text;
    units.resize(kShown);
    return common::ToUtf8(units) + "…";
}

}  // namespace

const char* LoginScene::GetStateName(State state)
{
    // Indexed by the number of the state, so the names must follow the order of State. A value
    // outside the table gives an empty string.
    static const std::array<const char*, 8> t_names = {"PopWait", "GetRankingData", "GetCampaignData", "GetVersionData",
                                                       "Main",    "WaitLogin",      "GetUserData",     "End"};
    auto i = static_cast<size_t>(state);
    return i < t_names.size() ? t_names[i] : "";
}

bool LoginScene::IsOlderVersion(const std::string& appVersion, const std::string& serverVersion)
{
    // The digits left after the dots are removed are compared as one number: "1.0.9" becomes 109
    // and "1.1.0" becomes 110, so the app is older.
    auto app = Common::ParseInteger(Common::RemoveAll(appVersion, "."));
    auto server = Common::ParseInteger(Common::RemoveAll(serverVersion, "."));
    return app && server && *app < *server;
}

Dialogs::IsClosed LoginScene::Message(const std::string& text) { return Dialogs::Message(text); }

void LoginScene::Start()
{
    if (UserDataManager* users = UserDataManager::Instance()) users->Logout();
    if (SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData(); save && _idInputField && _pwInputField) {
        _idInputField->SetText(save->LoginID);
        _pwInputField->SetText(save->LoginPW);
    }
    SoundManager::PlayBGM(SoundManager::BGM_Type::Lobby, 1, 0, false, true);
    AdMobManager::ShowBanner(false);
    if (!t_banNotice.empty()) {
        _popup = Message(t_banNotice);
    } else if (t_isDisconnectGame) {
        _popup = Message("サーバーとの接続が切れました。");
    }
    t_banNotice.clear();
    t_isDisconnectGame = false;
    t_leftQuietly = false;  // spent on the way here, or never needed
    _noticesShown = true;
    NetworkManager::ClearSessionID();
    if (engine::Text* version = _textVersion.Get()) version->text = "Version " + Application::Version();
    _state.ChangeState(State::PopWait);
}

void LoginScene::Update()
{
    switch (_state.CurrentState()) {
    case State::PopWait: UpdatePopWait(); break;
    case State::GetRankingData: UpdateGetRankingData(); break;
    case State::GetCampaignData: UpdateGetCampaignData(); break;
    case State::GetVersionData: UpdateGetVersionData(); break;
    case State::Main: UpdateMain(); break;
    case State::WaitLogin: UpdateWaitLogin(); break;
    case State::GetUserData: UpdateGetUserData(); break;
    case State::End: break;
    }
}

void LoginScene::UpdatePopWait()
{
    if (!_popup || _popup()) _state.ChangeState(State::GetRankingData);
}

// A start-up download that failed on the way (no answer, a refused or broken connection)
// is sent again after a growing pause: a server still starting, or a busy machine, answers
// the next try.
void LoginScene::Download(void (*send)())
{
    _download = send;
    _downloadTries = 1;
    _retryWait = 0;
    send();
}

bool LoginScene::RetryingDownload()
{
    if (!_download || NetworkManager::LastError() != Err::WWWError || _downloadTries >= t_downloadTries) return false;
    _retryWait += Time::DeltaTime();
    if (_retryWait < t_firstRetryDelay * float(1 << (_downloadTries - 1))) return true;
    _retryWait = 0;
    ++_downloadTries;
    _download();
    return true;
}

// Still no answer after every try: the server cannot be reached. One popup says so, and the
// other downloads are not tried (each would only fail the same way); the login may be tried.
bool LoginScene::Unreachable()
{
    _download = nullptr;
    if (NetworkManager::LastError() != Err::WWWError) return false;
    Message("サーバーに接続できませんでした。\n通信環境を確認して、\nしばらくしてからお試し下さい。");
    _state.ChangeState(State::Main);
    return true;
}

// The three downloads report their failures and carry on: none of them blocks the login.
void LoginScene::UpdateGetRankingData()
{
    if (!NetworkManager::Instance()) return _state.ChangeState(State::Main);
    switch (_state.CurrentStep()) {
    case 0:
        Download(&NetworkManager::GetRateRankingData);
        _state.NextStep();
        break;
    case 2:
        Download(&NetworkManager::GetWinRankingData);
        _state.NextStep();
        break;
    default:
        if (NetworkManager::IsBusy() || RetryingDownload()) return;
        if (Unreachable()) return;
        if (NetworkManager::LastError() != Err::None) Message("ランキングデータ取得失敗");
        else if (_keepRanking)
            _keepRanking(NetworkManager::LastWWWStr(), _state.CurrentStep() == 1);
        if (_state.CurrentStep() == 1) _state.NextStep();
        else _state.ChangeState(State::GetCampaignData);
        break;
    }
}

void LoginScene::UpdateGetCampaignData()
{
    if (!NetworkManager::Instance()) return _state.ChangeState(State::Main);
    if (_state.CurrentStep() == 0) {
        Download(&NetworkManager::GetCampaignData);
        return _state.NextStep();
    }
    if (NetworkManager::IsBusy() || RetryingDownload()) return;
    if (Unreachable()) return;
    if (NetworkManager::LastError() != Err::None) Message("キャンペーンデータ取得失敗\nネットワークエラー");
    else if (!CampaignManager::SetCurrentCampaignDataFromJson(NetworkManager::LastWWWStr()))
        Message("キャンペーンデータ取得失敗\nパースエラー");
    _state.ChangeState(State::GetVersionData);
}

void LoginScene::UpdateGetVersionData()
{
    if (!NetworkManager::Instance()) return _state.ChangeState(State::Main);
    if (_state.CurrentStep() == 0) {
        Download(&NetworkManager::GetVersionData);
        return _state.NextStep();
    }
    if (NetworkManager::IsBusy() || RetryingDownload()) return;
    if (Unreachable()) return;
    if (NetworkManager::LastError() != Err::None) {
        Message("バージョンデータ取得失敗");
    } else {
        const std::string server = NetworkManager::LastWWWStr();
        const std::string app = Application::Version();
        if (server != app && IsOlderVersion(app, server))
            Dialogs::Question("アプリが最新バージョンではありません。\nお手数ですがアップデートを行って下さい。\n\n"
                              "アップデートをしない場合、\n接続先が変わり\n他のプレイヤーが見つからない\n場合があります。",
                              [this] { OnPushOpenAppPage(); });
    }
    _state.ChangeState(State::Main);
}

void LoginScene::UpdateMain()
{
    if (_state.CurrentStep() != 0) return;
    if (SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData()) {
        ++save->LoginCount;
        SaveDataManager::ExecSave();
        if (save->LoginCount == t_evaluationLoginCount)
            Dialogs::Question("よろしければ、\n★5の評価を頂けませんか？", [this] { OnPushEvaluation(); });
    }
    _state.NextStep();
}

void LoginScene::ButtonLogin()
{
    // Presses outside Main are ignored, so the button cannot send a second login while one is
    // under way.
    if (!_idInputField || !_pwInputField || _state.CurrentState() != State::Main) return;
    SoundManager::PlaySE(SoundManager::SE_Type::Select);
    const std::string id = _idInputField->Text();
    const std::string pw = _pwInputField->Text();
    // Lengths are in UTF-16 units and both bounds are allowed: 2 units are refused, 3 and 16 pass,
    // 17 are refused. A character outside the Basic Multilingual Plane counts as two.
    auto badLength = [](const std::string& s) {
        size_t n = Utf16Length(s);
        return n < t_minInputLength || n > t_maxInputLength;
    };
    if (badLength(id)) {
        Message("入力されたIDの\n文字数を確認して下さい。");
        return;
    }
    if (badLength(pw)) {
        Message("入力されたPWの\n文字数を確認して下さい。");
        return;
    }
    // Without a network manager the state stays Main, so the button can be pressed again.
    if (!NetworkManager::Instance()) return;
    NetworkManager::Login(id, pw);
    _state.ChangeState(State::WaitLogin);
}

void LoginScene::ShowLoginError()
{
    // Reads the error of the login just finished, so it has to run before another request. For a
    // ban the text is made from the server's reply; errors without a case of their own get the
    // general connection message.
    switch (NetworkManager::LastError()) {
    case Err::IDPW: Message("認証エラー\nこのIDはすでに使用されているか、パスワードが違います。"); break;
    case Err::BAN: Message(NetworkManager::GetBanMessage(NetworkManager::LastWWWStr())); break;
    case Err::MultipleLogin:
        Message("すでにログイン中のIDです。\n意図しない切断をした場合は、\nしばらくおいてから再度ご接続下さい。");
        break;
    case Err::Maintenance: Message("サーバーメンテナンス中です。"); break;
    default:
        Message("サーバーに接続出来ませんでした。\n混み合っている可能性がありますので、\nお時間を置いて再度ログインを行って下さい。");
        break;
    }
}

void LoginScene::UpdateWaitLogin()
{
    if (!NetworkManager::Instance() || !_idInputField || !_pwInputField) return;
    const std::string id = _idInputField->Text();
    const std::string pw = _pwInputField->Text();
    switch (_state.CurrentStep()) {
    case 0:
        if (NetworkManager::IsBusy()) return;
        if (NetworkManager::LastError() != Err::None) {
            ShowLoginError();
            return _state.ChangeState(State::Main);
        }
        NetworkManager::SetLoginFlag(true);
        if (NetworkManager::LastWWWStr().find("newIDcreate") != std::string::npos) {
            _showPopup = Message("IDの新規作成を行いました。\n\nID:" + id + "\nPW:" + pw +
                                 "\n\n<color=red>ID,PWに関するお問い合わせや\n変更はできません！！\n必ずメモを行って下さい！！</color>");
            _isNewIDCreate = true;
        }
        if (SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData()) {
            save->LoginID = id;
            save->LoginPW = pw;
            SaveDataManager::ExecSave();
        }
        _state.NextStep();
        break;
    case 1:
        if (_showPopup && !_showPopup()) return;
        if (!_isNewIDCreate) return _state.ChangeState(State::GetUserData);
        _showPopup = _askNickName ? _askNickName() : Dialogs::IsClosed{};
        _state.NextStep();
        break;
    default:
        if (!_showPopup || _showPopup()) _state.ChangeState(State::GetUserData);
        break;
    }
}

void LoginScene::UpdateGetUserData()
{
    // The scene manager is checked before the request because the success path below uses its
    // instance directly.
    if (!NetworkManager::Instance() || !UserDataManager::Instance() || !MySceneManager::Instance()) return;
    if (_state.CurrentStep() == 0) {
        NetworkManager::GetUserdata();
        return _state.NextStep();
    }
    if (NetworkManager::IsBusy()) return;
    Err error = NetworkManager::LastError();
    // A reply that is not a user record counts as a failed download, so the flow never sticks.
    if (error == Err::None && UserDataManager::SetCurrentUserDataFromJson(NetworkManager::LastWWWStr())) {
        MySceneManager::Instance()->LoadScene(MySceneManager::Scene::Room, 0.5f);
        SoundManager::PlaySE(SoundManager::SE_Type::Login);
        // End has an empty case in Update, so a scene load that has been started is not requested
        // a second time.
        return _state.ChangeState(State::End);
    }
    // No network error at this point means that the reply could not be read as a user record; it
    // is shown under the name of Unknown.
    const char* name = error == Err::None ? NetworkManager::GetErrorTypeName(Err::Unknown) : NetworkManager::GetErrorTypeName(error);
    Message(std::string("ユーザーデータ取得失敗\nお時間を置いて再度ご接続ください。\nError:") + name + "\n" +
            Shortened(NetworkManager::LastWWWStr()));
    // Back in Main the login button works again, so the player can retry without reloading the
    // scene.
    _state.ChangeState(State::Main);
}

void LoginScene::ButtonShare() { PostManager::PostLoginShare(); }

void LoginScene::OnPushOpenAppPage() { NetworkManager::ShowAppPage(); }

void LoginScene::OnPushEvaluation()
{
    NetworkManager::ShowAppPage();
    Dialogs::Question("ついでに、\n作者のTwitterをフォロー\nしませんか？", [this] { OnPushShowTwitter(); });
}

void LoginScene::OnPushShowTwitter()
{
    NetworkManager::ShowTwitter();
    Dialogs::Message("ご協力ありがとうございました！");
}

}  // namespace game

#include "game/replay/BattleReplay.h"

#include <algorithm>
#include <cstdio>

#include "common/Log.h"
#include "engine/input/Input.h"
#include "engine/net/RoomConnection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/InGameScene.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerManager.h"
#include "game/hud/Gauge.h"
#include "game/hud/InGameUI.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/ui/SceneUi.h"

namespace game {

namespace {

using engine::net::RoomConnection;

// Game seconds the last shots and falls get to finish once the recording has played out.
constexpr double kAfterLastRecord = 1.5;

std::string Clock(double seconds)
{
    char text[16];
    const int s = static_cast<int>(std::max(seconds, 0.0));
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

}  // namespace

bool BattleReplay::Begin(const std::string& path, Options options)
{
    std::string error;
    std::shared_ptr<engine::net::RecordedBattle> battle = engine::net::RecordedBattle::Open(path, error);
    if (!battle) {
        common::Log::Error("cannot replay " + path + ": " + error);
        return false;
    }
    Engine& engine = Engine::Current();
    const double origin = engine.GetTime().time;
    engine::net::RoomClient& client = RoomConnection::Client();
    auto transport = std::make_unique<engine::net::ReplayTransport>(
        battle, [&engine, origin] { return engine.GetTime().time - origin; });
    if (!client.UseTransport(std::move(transport)) || !client.Connect("replay", "replay", "replay", "")) {
        common::Log::Error("cannot replay " + path + ": the room connection is in use");
        return false;
    }
    GameObject* go = GameObject::Create("BattleReplay");
    BattleReplay* replay = go->AddComponentWith<BattleReplay>([&](BattleReplay& r) {
        r._dontDestroyOnLoad = true;
        r._battle = battle;
        r._options = options;
    });
    client.AddListener(replay);
    replay->_listening = true;
    // The recorded service answers at once: welcome, lobby, then the room, whose events wait
    // until the battle scene has made its objects, as after a join.
    for (int i = 0; i < 4 && !client.InLobby(); ++i) client.Service(0);
    client.SetMessageQueueRunning(false);
    client.JoinRoom(battle->Header().room.empty() ? "replay" : battle->Header().room, "");
    for (int i = 0; i < 4 && !client.InRoom(); ++i) client.Service(0);
    if (!client.InRoom()) {
        common::Log::Error("cannot replay " + path + ": its room did not open");
        Object::Destroy(go);
        return false;
    }
    PlayerManager::t_onDeath = &BattleReplay::CountDeath;
    replay->ApplyPace();
    const auto& h = battle->Header();
    common::Log::Info("replaying battle " + h.battleId + " of room " + h.room + " (node " + h.node + ")");
    return true;
}

void BattleReplay::OnDestroy()
{
    if (_listening) RoomConnection::Client().RemoveListener(this);
    _listening = false;
    if (PlayerManager::t_onDeath == &BattleReplay::CountDeath) PlayerManager::t_onDeath = nullptr;
}

void BattleReplay::OnPlayerEntered(const engine::net::RoomPlayer& member)
{
    Standing& s = _tally[member.number];
    s.number = member.number;
    s.loginId = member.name;
}

void BattleReplay::OnLeftRoom()
{
    // The battle's exit button: a replay has no lobby to go back to.
    GetGameObject()->GetEngine().Quit();
}

void BattleReplay::CountDeath(int16_t victim, int16_t killer)
{
    BattleReplay* self = Instance();
    if (!self) return;
    ++self->_tally[victim].deaths;
    if (killer >= 0) ++self->_tally[killer].kills;
}

std::vector<BattleReplay::Standing> BattleReplay::Standings() const
{
    std::vector<Standing> out;
    for (const auto& [number, s] : _tally) {
        out.push_back(s);
        out.back().number = number;
    }
    return out;
}

void BattleReplay::ApplyPace() { Time::SetTimeScale(_paused ? 0.0f : _options.speed); }

void BattleReplay::Update()
{
    ReadKeys();
    ShowChat();
    if (InGameScene::Instance()) {
        Follow(0);
        ShowBanner();
    }
    CheckEnd();
}

void BattleReplay::ReadKeys()
{
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::P)) {
        _paused = !_paused;
        ApplyPace();
    }
    const std::pair<KeyCode, float> paces[] = {
        {KeyCode::Alpha1, 1}, {KeyCode::Alpha2, 2}, {KeyCode::Alpha4, 4}, {KeyCode::Alpha8, 8}};
    for (auto [key, pace] : paces)
        if (Input::GetKeyDown(key)) {
            _options.speed = pace;
            ApplyPace();
        }
    if (Input::GetKeyDown(KeyCode::N)) Follow(1);
    if (Input::GetKeyDown(KeyCode::B)) Follow(-1);
}

void BattleReplay::Follow(int step)
{
    std::vector<Player*> tanks = InGameObjectManager::GetPlayerList();
    if (tanks.empty()) return;
    std::sort(tanks.begin(), tanks.end(),
              [](Player* a, Player* b) { return a->GetRealtimePlayerID() < b->GetRealtimePlayerID(); });
    // The asked-for tank once it is there; until then, and after it has gone, the first one.
    auto at = std::find_if(tanks.begin(), tanks.end(), [&](Player* p) {
        return p->GetRealtimePlayerID() == (_options.follow > 0 ? _options.follow : _followed);
    });
    if (at == tanks.end()) at = tanks.begin();
    if (step != 0) {
        const long n = static_cast<long>(tanks.size());
        at = tanks.begin() + (((at - tanks.begin()) + step) % n + n) % n;
        _options.follow = (*at)->GetRealtimePlayerID();
    }
    _followed = (*at)->GetRealtimePlayerID();
    if (IngameCamera* camera = IngameCamera::Instance()) camera->SetTarget((*at)->GetGameObject());
}

void BattleReplay::ShowChat()
{
    for (const common::chat::Message& m : _battle->TakeChat())
        RealtimeNetworkManager::ShowChatLine(m.sender, m.text, m.senderIsGameMaster);
}

void BattleReplay::ShowBanner()
{
    if (!_banner) {
        // Under the life gauge, clear of the room caption and the ranking.
        Canvas* canvas = SceneUi::CreateCanvas("ReplayCanvas", 4);
        auto line = [&](const char* name, float y, int size) {
            engine::Text* text =
                SceneUi::CreateText(name, canvas->GetTransform(), {0.5f, 1}, {0, y}, {440, size + 8.0f}, "", size, Color::White());
            auto* outline = text->GetGameObject()->AddComponent<Outline>();
            outline->effectColor = {0, 0, 0, 0.8f};
            outline->effectDistance = {1.5f, -1.5f};
            text->raycastTarget = false;
            return text;
        };
        _banner = line("ReplayBanner", -62, 24);
        _followText = line("ReplayFollowed", -90, 20);
        _hints = line("ReplayKeys", -115, 16);
        _hints->text = "<color=#dddddd>[N][B] 追跡切替   [P] 一時停止   [1][2][4][8] 速さ</color>";
    }
    Player* followed = InGameObjectManager::GetPlayerFromRealtimePlayerID(_followed);
    char pace[16];
    std::snprintf(pace, sizeof pace, "x%g", _options.speed);
    const std::string state = _finished ? "終了" : _paused ? "一時停止中" : std::string("▶ ") + pace;
    _banner->text = "<color=#ffd24a>リプレイ</color>  " + Clock(Time::GameTime()) + "  " + state;
    _followText->text = followed ? "追跡: " + followed->GetPlayerNameAndLoginID() : std::string();
    // The life gauge at the top is the followed tank's: no tank here is this device's own.
    if (Gauge* gauge = InGameUI::GetPlayerHPGauge(); gauge && followed)
        gauge->SetParam(static_cast<float>(followed->GetHP()), static_cast<float>(followed->GetMaxHP()));
}

void BattleReplay::CheckEnd()
{
    if (_finished || !_battle->Ended() || !RoomConnection::Client().IsMessageQueueRunning()) return;
    const double now = GetGameObject()->GetEngine().GetTime().time;
    if (_endSeenAt < 0) _endSeenAt = now;
    if (now - _endSeenAt < kAfterLastRecord) return;
    _finished = true;
    const std::string at = Clock(_battle->PlayedUpTo());
    if (Truncated())
        common::Log::Warning("the recording stops at " + at + " before the battle closed (" + _battle->Error() +
                             "): replayed up to there");
    else common::Log::Info("the battle ended at " + at);
    if (_options.endWithRecording) GetGameObject()->GetEngine().Quit();
}

}  // namespace game

#include "game/battle/InGameScene.h"

#include "engine/core/SceneLoader.h"
#include "engine/net/RoomConnection.h"
#include "game/audio/SoundManager.h"
#include "game/battle/GameOver.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/IngameCamera.h"
#include "game/battle/ItemManager.h"
#include "game/battle/Player.h"
#include "game/foundation/MySceneManager.h"
#include "game/save/SaveDataManager.h"
#include "game/share/AdMobManager.h"
#include "game/ui/PopupManager.h"
#include "game/web/MasterMode.h"
#include "game/web/NetworkManager.h"

namespace game {

namespace {

using Scene = MySceneManager::Scene;
using BGM = SoundManager::BGM_Type;

// Through the scene manager's fade; directly when there is none (a battle started on its own).
void ChangeScene(Scene scene, float fade)
{
    if (MySceneManager* m = MySceneManager::Instance()) m->LoadScene(scene, fade);
    else SceneLoader::Current().LoadLevel(MySceneManager::GetSceneName(scene));
}

}  // namespace

IngameCamera* InGameScene::GetMainCamera()
{
    InGameScene* s = Instance();
    if (!s) return nullptr;
    // Looked up on first use and again whenever the stored reference is empty, so a camera that
    // appears later is still found.
    if (!s->_camera) s->_camera = IngameCamera::Instance();
    return s->_camera.Get();
}

void InGameScene::SetGameOverMyPlayerRank(int num)
{
    if (InGameScene* s = Instance()) s->_gameoverMyPlayerRank = num;
}

void InGameScene::SetGameOverMyPlayerKill(int num)
{
    if (InGameScene* s = Instance()) s->_gameoverMyPlayerKill = num;
}

void InGameScene::SetSafezoneFlag(bool isEnable)
{
    InGameScene* s = Instance();
    if (!s) return;
    if (s->_safezoneBlue) s->_safezoneBlue->SetActive(isEnable);
    if (s->_safezoneRed) s->_safezoneRed->SetActive(!isEnable);
    if (s->_safezoneCol) s->_safezoneCol->isTrigger = isEnable;
}

void InGameScene::SetSafetyBGM()
{
    // The instance check keeps a late call from changing the music when no battle scene exists.
    if (Instance()) SoundManager::PlayBGMCrossFade(BGM::InGameSafety, t_bgmFadeTime, true, 1);
}

void InGameScene::SetGameZoneBGM()
{
    if (Instance()) SoundManager::PlayBGMCrossFade(BGM::InGame, t_bgmFadeTime, true, 1);
}

void InGameScene::LeaveRoomToLobby()
{
    if (InGameScene* s = Instance()) s->ExecLeaveRoomToLobby();
}

void InGameScene::ExecLeaveRoomToLobby()
{
    if (_isLeave) return;
    _isLeave = true;
    engine::net::RoomConnection::Client().LeaveRoom();
    ChangeScene(Scene::Room, t_fadeTime);
}

void InGameScene::Awake()
{
    SingletonMonoBehaviour<InGameScene>::Awake();
    MasterModeInGame::t_spawnAroundMyTank = [](ItemType type, float angle) {
        Player* me = InGameScene::Instance() ? InGameObjectManager::GetMyPlayer() : nullptr;
        if (!me) return false;
        ItemManager::MasterModeSpawnItemRequest(type, me->GetTransform()->Position(), angle);
        return true;
    };
    if (IsDestroyPending()) return;
    if (!engine::net::RoomConnection::Client().IsConnected()) {
        _isLeave = true;
        ChangeScene(Scene::Room, t_fadeTime);
        return;
    }
    SoundManager::PlayBGM(BGM::InGameSafety, 1, 0, false, true);
    if (SaveDataGlobal* save = SaveDataManager::GetCurrentSaveData(); save && !save->isEnableShadow && _light)
        _light->shadows = LightShadows::None;
    if (engine::net::RoomConnection::Client().LocalNumber() == -1) ExecLeaveRoomToLobby();
}

void InGameScene::Start()
{
    // Room messages flow again from the next frame on, when every manager of the scene has
    // started and made its tanks (the scene loader resumes them at the same point).
    if (!_isLeave) engine::net::RoomConnection::Client().SetMessageQueueRunning(true);
    GetGameObject()->GetEngine().targetFrameRate = 30;
    AdMobManager::ShowBanner(false);
    _myPlayer = InGameObjectManager::GetMyPlayer();
}

bool InGameScene::CheckMyPlayer()
{
    if (_myPlayer) return true;
    PopupManager::OpenPopup("myplayer is null.", Popup::PopButtonType::OK, 0);
    ExecLeaveRoomToLobby();
    // Update doesn't call this check in End, so the popup opens once instead of on every frame.
    _state.ChangeState(eState::End);
    return false;
}

void InGameScene::Update()
{
    switch (_state.CurrentState()) {
    case eState::Init:
        _myPlayer = InGameObjectManager::GetMyPlayer();
        if (_myPlayer) _state.ChangeState(eState::Main);
        break;
    case eState::Main:
        if (!CheckMyPlayer()) break;
        if (_myPlayer->IsDead()) _state.ChangeState(eState::DeadPlayer);
        break;
    case eState::DeadPlayer:
        if (CheckMyPlayer()) UpdateDeadPlayer();
        break;
    case eState::End: break;
    }
    NetworkManager::UpdateSessionAuto();
}

void InGameScene::UpdateDeadPlayer()
{
    // Step 0 is the wait; once the panel has been handled, NextStep ends it. Without this check
    // the panel and the music change would be triggered again on each frame.
    if (_state.CurrentStep() != 0) return;
    _state.UpdateStepTimer(-1);
    if (_state.StepTimer() <= t_gameOverDelay) return;
    Player* me = _myPlayer.Get();
    Player* killer = InGameObjectManager::GetPlayerFromRealtimePlayerID(me->GetLastAttackerRealtimePlayerID());
    // True when no listed tank carries the last attacker's number, for instance after that tank
    // was removed from the registry. The panel is then given the local tank instead of a killer.
    const bool isSelfKill = killer == nullptr;
    if (_gameOver) {
        _gameOver->GetGameObject()->SetActive(true);
        _gameOver->Show(isSelfKill ? me : killer, isSelfKill, _gameoverMyPlayerRank, _gameoverMyPlayerKill);
    }
    SoundManager::PlayBGMCrossFade(BGM::InGameSafety, t_bgmFadeTime, true, 1);
    _state.NextStep();
}

void InGameScene::OnPushContinue()
{
    if (_state.CurrentState() != eState::DeadPlayer || !_gameOver || !_gameOver->IsMainState()) return;
    RestartGameAndRespawn();
    _gameOver->Close();
    // Off the master client, a third of the continues show an interstitial advertisement.
    if (!engine::net::RoomConnection::Client().IsMasterClient() && GetGameObject()->GetEngine().GetRandom().Range(0, 3) == 0)
        AdMobManager::OpenInterstitial();
}

void InGameScene::RestartGameAndRespawn()
{
    // Respawn must leave the tank no longer dead before the next update, because Main goes back to
    // DeadPlayer as soon as IsDead is true.
    if (_myPlayer) _myPlayer->Respawn();
    _state.ChangeState(eState::Main);
}

}  // namespace game

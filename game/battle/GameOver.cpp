#include "game/battle/GameOver.h"

#include "engine/core/Registry.h"
#include "game/battle/Player.h"
#include "game/foundation/Common.h"
#include "game/share/PostManager.h"
#include "game/share/SimpleScreenShot.h"
#include "game/ui/FaceImage.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupPlayerInfo.h"
#include "game/ui/RankBadge.h"
#include "game/web/UserData.h"

namespace game {

std::string GameOver::ResultText(int rankingNum, int killCount)
{
    // Without a kill the place is left out: place 3 with 5 kills reads "最終記録 3位 5KILL", with none
    // "最終記録 0KILL".
    if (killCount <= 0) return "最終記録 " + std::to_string(killCount) + "KILL";
    return "最終記録 " + std::to_string(rankingNum) + "位 " + std::to_string(killCount) + "KILL";
}

void GameOver::Awake()
{
    // Without a usable template or parent there is no face, and the later steps check for that.
    if (_characterPefab.empty() || !_characterParent || !ObjectTemplates::Exists(_characterPefab)) return;
    if (GameObject* face = ObjectTemplates::Instantiate(_characterPefab, _characterParent->GetTransform())) {
        Common::SetParent2D(face->GetTransform(), _characterParent->GetTransform(), true);
        _faceImage = face->GetComponent<FaceImage>();
    }
}

void GameOver::Show(Player* killer, bool isSelfKill, int rankingNum, int killCount)
{
    // A killer is needed even for a self-kill; with null the panel keeps its previous state.
    if (!killer) return;
    _state.ChangeState(eState::Open);
    _killer = killer;
    _rankingNum = rankingNum;
    _killCount = killCount;
    if (_faceImage) _faceImage->SetSprite(static_cast<int16_t>(killer->GetCharacterType()));
    auto show = [](auto& ref, bool on) {
        if (ref) ref->GetGameObject()->SetActive(on);
    };
    auto showObject = [](Ref<GameObject>& go, bool on) {
        if (go) go->SetActive(on);
    };
    show(_faceImage, !isSelfKill);
    show(_playerName, !isSelfKill);
    showObject(_jimetuShimasita, isSelfKill);
    showObject(_taosareMashita, !isSelfKill);
    show(_characterButton, !isSelfKill);
    if (!isSelfKill && _playerName) _playerName->text = killer->GetPlayerNameAndLoginID();
    if (!isSelfKill && _nameGradation) _nameGradation->SetColor(RankBadge::GetGradationTypeFromRate(killer->GetPlayerRate()));
    Play(t_animShow);
    if (_result) _result->text = ResultText(rankingNum, killCount);
    // Cleared so that a panel shown again does not hide itself on reaching Main.
    _isClose = false;
}

void GameOver::Close()
{
    Play(t_animClose);
    _isClose = true;
}

void GameOver::Update()
{
    switch (_state.CurrentState()) {
    case eState::Open:
        if (_state.CurrentStep() == 0) {
            _state.UpdateStepTimer(-1);
            // The delay of 1.7 seconds lets the opening clip play before the picture is taken.
            if (_state.StepTimer() >= t_screenShotTime) {
                SimpleScreenShot::ExecScreenShot();
                _state.NextStep();
            }
        } else if (!SimpleScreenShot::IsBusy()) {
            // Leaving Open waits for the screenshot, so a Close during that time cannot hide the
            // panel before it is done.
            _state.ChangeState(eState::Main);
        }
        break;
    case eState::Main:
        // A missing animation counts as finished, so the panel still closes.
        if (_isClose && !(_animation && _animation->IsPlaying())) GetGameObject()->SetActive(false);
        break;
    }
}

void GameOver::OnPushCharacterImage()
{
    Player* killer = _killer.Get();
    // The killer may have gone since the panel opened, in which case the button does nothing.
    if (!killer) return;
    auto user = killer->GetUserData();
    if (!user) return;
    PopupPlayerInfo::Open(true, user->nickname, user->player_id, user->wincount, user->losecount, killer->GetPlayerRate(),
                          static_cast<int16_t>(killer->GetCharacterType()));
}

void GameOver::OnPushGameShare() { PostManager::PostGameShare(_rankingNum, _killCount, SimpleScreenShot::GetScreenShotPath()); }

void GameOver::Play(const char* clip)
{
    if (!_animation) return;
    // Stops a clip still running, so closing can interrupt the opening.
    _animation->Stop();
    _animation->Play(clip);
}

}  // namespace game

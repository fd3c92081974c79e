#pragma once
// The panel a dead player sees: who defeated them (name and face, coloured by rate) or that
// they destroyed themselves, and the final record; a screenshot is taken as it opens, for
// sharing.
#include <string>

#include "engine/anim/Animation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/GameBase.h"
#include "game/foundation/StateMachine.h"
#include "game/ui/TextGradation.h"

namespace game {

class FaceImage;
class Player;

class GameOver : public Component {
public:
    enum class eState { Open = 0, Main = 1 };

    static constexpr const char* t_animShow = "GameOverShow";
    static constexpr const char* t_animClose = "GameOverClose";
    static constexpr float t_screenShotTime = 1.7f;

    // Template of the face picture, created under _characterParent.
    std::string _characterPefab;
    Ref<RectTransform> _characterParent;
    Ref<Button> _characterButton;
    Ref<engine::Text> _result;
    Ref<engine::Text> _playerName;
    Ref<GameObject> _taosareMashita;   // "defeated by" caption
    Ref<GameObject> _jimetuShimasita;  // "self-destructed" caption
    Ref<Animation> _animation;
    Ref<TextGradation> _nameGradation;
    Ref<FaceImage> _faceImage;
    Ref<Player> _killer;
    bool _isClose = false;
    int _rankingNum = 0;
    int _killCount = 0;
    StateMachine<eState> _state;

    void Show(Player* killer, bool isSelfKill, int rankingNum, int killCount);
    bool IsMainState() const { return _state.CurrentState() == eState::Main; }
    void Close();
    // The killer's card, and the result shared with the screenshot taken on opening.
    void OnPushCharacterImage();
    void OnPushGameShare();

    // The result line for a kill count and place.
    static std::string ResultText(int rankingNum, int killCount);

    void Awake() override;
    void Update() override;

private:
    void Play(const char* clip);
};

}  // namespace game

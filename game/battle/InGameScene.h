#pragma once
// The controller of the battle scene: checks the room connection on entry, sets music and
// shadows, waits for the local tank, shows the game-over panel when it dies and brings it
// back on "continue", and takes the player back to the lobby when the room is left. It also
// owns the safe zone's two looks and its collider, and the music of each zone.
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/foundation/StateMachine.h"

namespace game {

class GameOver;
class IngameCamera;
class Player;

class InGameScene : public SingletonMonoBehaviour<InGameScene> {
public:
    enum class eState { Init = 0, Main = 1, DeadPlayer = 2, End = 3 };

    static constexpr float t_gameOverDelay = 1;  // seconds from the death to the panel
    static constexpr float t_fadeTime = 0.5f;
    static constexpr float t_bgmFadeTime = 1;

    // Scene data.
    Ref<IngameCamera> _camera;
    Ref<GameOver> _gameOver;  // its object inactive until needed
    Ref<Light> _light;
    Ref<GameObject> _safezoneBlue;
    Ref<GameObject> _safezoneRed;
    Ref<BoxCollider> _safezoneCol;

    Ref<Player> _myPlayer;
    StateMachine<eState> _state;
    bool _isLeave = false;
    int _gameoverMyPlayerRank = 0;
    int _gameoverMyPlayerKill = 0;

    static IngameCamera* GetMainCamera();
    static void SetGameOverMyPlayerRank(int num);
    static void SetGameOverMyPlayerKill(int num);
    // Open: the blue look and a trigger volume; closed: the red look and a solid wall.
    static void SetSafezoneFlag(bool isEnable);
    static void SetSafetyBGM();
    static void SetGameZoneBGM();
    // Leaves the room and fades to the lobby, once.
    static void LeaveRoomToLobby();

    void OnPushContinue();
    void RestartGameAndRespawn();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // False (and the room left) when the local tank is gone.
    bool CheckMyPlayer();
    void UpdateDeadPlayer();
    void ExecLeaveRoomToLobby();
};

}  // namespace game

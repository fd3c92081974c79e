#pragma once
// Keeps track of whether the local player's tank is alive. Its machine holds a record for
// each state but enters none until the local tank dies.
#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/foundation/StateMachine.h"

namespace game {

class GameManager : public SingletonMonoBehaviour<GameManager> {
public:
    enum class eState { Init = 0, Main = 1, PlayerDead = 2 };

    StateMachine<eState> _state;

    static void OnMyPlayerDead();

    void Start() override;
    void Update() override;
};

}  // namespace game

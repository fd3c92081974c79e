/*
 * Records the local tank's death as a change to PlayerDead; without a GameManager instance the
 * report is dropped.
 */
#include "game/battle/GameManager.h"

#include <memory>

namespace game {

void GameManager::OnMyPlayerDead()
{
    if (GameManager* m = Instance()) m->_state.ChangeState(eState::PlayerDead);
}

void GameManager::Start()
{
    using F = StateMachine<eState>::BaseStateFunction;
    for (eState s : {eState::Init, eState::Main, eState::PlayerDead})
        _state.RegistStateFunc(s, std::make_shared<F>(nullptr, [] {}, nullptr));
}

void GameManager::Update() { _state.UpdateCurrentState(); }

}  // namespace game

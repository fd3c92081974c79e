#pragma once
#include "game/GameBase.h"

namespace game {

class IngameCamera;

// Parts of the battle scene. The practice setup goes first: with no room service it opens
// a room on this device (true) and brings sparring partners; in a real room it does nothing.
bool AddPracticeSetup();

void AddPlayerManagers();  // the registry and the player messages

IngameCamera* AddIngameCamera();  // "Main Camera" with the follow camera

}  // namespace game

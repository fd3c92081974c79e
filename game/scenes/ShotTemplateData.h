#pragma once
#include "game/GameBase.h"

namespace game {

// The battle's shots ("Shot" + type name) and "ShotManager"; "Item" and "ItemManager";
// "ItemBox" and "ItemBoxManager".
void RegisterShotTemplates();

}  // namespace game

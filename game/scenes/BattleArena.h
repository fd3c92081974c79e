#pragma once
// The battle arena: a floating island of turf and stone with walls, two terraces with ramps,
// pillars and cover, the places of the item boxes, open edges to fall from, and the safe zone
// around the spawn square. Sizes that the scene and tests rely on.
#include "engine/physics/Collider.h"
#include "game/GameBase.h"

namespace game::BattleArena {

// The floor's top is at y = 0 and it spans x and z from -t_halfSize to t_halfSize (its
// corners cut); positions stay far inside the packed transform's range.
inline constexpr float t_halfSize = 32;
// Tanks spawn at whole x and z from -3 to 2; the safe zone surrounds that square.
inline constexpr float t_safeZoneMin = -4.5f;
inline constexpr float t_safeZoneMax = 3.5f;
inline constexpr float t_safeZoneHeight = 3;
// The parent of the item boxes (the box manager looks for it by name).
inline constexpr const char* t_itemBoxParentName = "ItemBoxes";

struct Parts {
    GameObject* safezoneBlue = nullptr;   // the open look
    GameObject* safezoneRed = nullptr;    // the closed look (inactive)
    BoxCollider* safezoneCol = nullptr;   // a trigger on "Safety" while open
    GameObject* itemBoxes = nullptr;
};

// Builds the arena into the current scene: level geometry, sky, sun and the safe zone.
Parts Build();

}  // namespace game::BattleArena

#pragma once
// Registers every scene and object template of the game with the engine.
namespace game {

// The boot scene is the first the client loads.
inline constexpr const char* kBootSceneName = "boot";

void RegisterGameScenes();

// One per scene file.
void RegisterBootScene();
void RegisterLoginScene();
void RegisterGalleryScene();

}  // namespace game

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
void RegisterArenaTestScene();  // "arenaTest": the small physics arena

// The scene and object names of the test arena.
inline constexpr const char* kArenaTestSceneName = "arenaTest";

// Object templates.
void RegisterSoundManagerTemplate();  // "SoundManager": every effect and tune

}  // namespace game

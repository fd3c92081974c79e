/*
 * Gathers the registration calls for the game's scenes and object templates into one entry point
 * that can be called repeatedly, from different threads too, and does its work a single time.
 */
#include "game/scenes/GameScenes.h"

#include <mutex>

namespace game {

void RegisterGameScenes()
{
    static std::once_flag once;
    // If a registration throws, the flag stays unset and the next call starts again from the top.
    std::call_once(once, [] {
        RegisterBootScene();
        RegisterLoginScene();
        RegisterRoomScene();
        RegisterLobbyTemplates();
        RegisterLobbyPopupTemplates();
        RegisterProfilePopupTemplates();
        RegisterGalleryScene();
        RegisterPopupTemplates();
        RegisterArenaTestScene();
        RegisterTankTemplates();
        RegisterBattleShowcaseScene();
        RegisterInGameScene();
        RegisterSoundManagerTemplate();
        RegisterWebServicesTemplates();
        RegisterShotTemplates();
        RegisterItemTemplates();
        RegisterItemBoxTemplates();
        RegisterEffectTemplates();
        RegisterDebugTools();
    });
}

}  // namespace game

#include "game/scenes/ArenaTestSceneData.h"
#include "game/scenes/BattleShowcaseSceneData.h"
#include "game/scenes/BootSceneData.h"
#include "game/scenes/DebugToolsData.h"
#include "game/scenes/EffectTemplateData.h"
#include "game/scenes/GallerySceneData.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/InGameSceneData.h"
#include "game/scenes/ItemBoxTemplateData.h"
#include "game/scenes/ItemTemplateData.h"
#include "game/scenes/LobbyPopupTemplates.h"
#include "game/scenes/LobbyTemplateData.h"
#include "game/scenes/LoginSceneData.h"
#include "game/scenes/PopupTemplateData.h"
#include "game/scenes/ProfilePopupTemplates.h"
#include "game/scenes/RoomSceneData.h"
#include "game/scenes/ShotTemplateData.h"
#include "game/scenes/SoundManagerData.h"
#include "game/scenes/TankTemplateData.h"
#include "game/scenes/WebServicesData.h"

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

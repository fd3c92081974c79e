#pragma once
#include <string>

#include "game/GameBase.h"
// Registers every scene and object template of the game with the engine.
namespace game {

class Popup;
class MainGameInput;

// The boot scene is the first the client loads.
inline constexpr const char* kBootSceneName = "boot";

void RegisterGameScenes();

// One per scene file.
void RegisterBootScene();
void RegisterLoginScene();
void RegisterRoomScene();
// The templates of the lobby's lists: "RoomListNode", "ChatUINode", "FaceImage".
void RegisterLobbyTemplates();
void RegisterGalleryScene();
void RegisterPopupTemplates();  // "Popup": the generic message popup
void RegisterLobbyPopupTemplates();  // the specialised popups of the login and lobby scenes
// The popup canvas and a PopupManager that knows every popup template.
class PopupManager;
PopupManager* CreatePopupLayer();
// The dialog body of a popup template (ray blocker, panel, text, OK/Yes/No buttons,
// animator) on the popup's object; specialised popup templates build on it.
GameObject* BuildPopupBody(Popup* popup, Vector2 size = {640, 360});
// The sky, clouds and grass behind the login and lobby screens (with the five cats peeking).
void BuildBackdrop(Transform* canvas, bool withCats);
// The chat panel at a place of parent, with the list, the text field and the send button.
class ChatUIManagement;
ChatUIManagement* BuildChatPanel(Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& title);
// The battle screen's sticks, buttons and gauges on a canvas.
MainGameInput* BuildBattleControls(Transform* canvas);
void RegisterArenaTestScene();  // "arenaTest": the small physics arena

// The scene and object names of the test arena.
inline constexpr const char* kArenaTestSceneName = "arenaTest";

// Object templates.
void RegisterSoundManagerTemplate();  // "SoundManager": every effect and tune
// "WebServices": NetworkManager and the record holders (survives loads); "Networking": the overlay.
void RegisterWebServicesTemplates();

}  // namespace game

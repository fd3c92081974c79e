#pragma once
#include <string>

#include "game/GameBase.h"
// Registers every scene and object template of the game with the engine.
namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Popup;
class MainGameInput;
class IngameCamera;
class PlayerUI;
class Gauge;
class GameOver;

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
// "DebugTools" (the client makes one for its whole run), "DebugObjectInfo", "DebugObjectInfoText".
void RegisterDebugTools();
void RegisterPopupTemplates();  // "Popup": the generic message popup
void RegisterLobbyPopupTemplates();  // the specialised popups of the login and lobby scenes
// The player card, character selection, ranking popups and their rows, and "RankBadge".
void RegisterProfilePopupTemplates();
// The game masters' tools on a canvas (the button at buttonPos from its anchor), made only
// while the current user is a game master; none otherwise.
class MasterMode;
MasterMode* BuildMasterMode(Transform* canvas, Vector2 buttonAnchor, Vector2 buttonPos, bool inBattle);
// The share and ad services of a scene: the share-post manager with its card picture, and
// the ads manager; with a canvas, the banner shows from the start, sometimes the game's own
// advertising panel at the bottom right of canvas in its place; without, only interstitials.
void AddPostManager();
void AddAdMobManager(Transform* canvas);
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
ChatUIManagement* BuildChatPanel(Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& title,
                                 int lines = 5);
// The battle's online parts on a canvas of their own: the chat that slides in from the left
// with its button, and the kick-out vote.
void AddBattleChatAndVote();
// The kick-out vote with its panel (hidden until a vote starts) on the battle canvas.
class IngameKickout;
IngameKickout* BuildKickOutVote(Transform* canvas);
// The battle screen's sticks, buttons and gauges on a canvas.
MainGameInput* BuildBattleControls(Transform* canvas);
void RegisterArenaTestScene();  // "arenaTest": the small physics arena
void RegisterBattleShowcaseScene();  // "battleShowcase": items, boxes and shots side by side
void RegisterInGameScene();  // "inGame": the battle

// The plate over a tank, as a child of the tank: name lines, life bar, badge place, balloon.
struct PlayerPlate {
    PlayerUI* ui = nullptr;
    Gauge* hpGauge = nullptr;
    RectTransform* badgePos = nullptr;
    GameObject* chatBalloon = nullptr;  // inactive
    engine::Text* chatText = nullptr;
};
PlayerPlate BuildPlayerPlate(Transform* tank);

// Parts of the battle scene. The practice setup goes first: with no room service it opens
// a room on this device (true) and brings sparring partners; in a real room it does nothing.
bool AddPracticeSetup();
void AddPlayerManagers();  // the registry and the player messages
IngameCamera* AddIngameCamera();  // "Main Camera" with the follow camera

// The battle screen's interface on its own canvas: controls, caption, life gauge, ranking,
// feed, banner and the game-over panel (inactive).
struct BattleHud {
    MainGameInput* input = nullptr;
    GameOver* gameOver = nullptr;
};
BattleHud BuildBattleHud();

// The scene and object names of the test arena.
inline constexpr const char* kArenaTestSceneName = "arenaTest";

// Object templates.
// "Player" (the tank), "PlayerCharacter" (the cat holder) and the five cat models.
void RegisterTankTemplates();
void RegisterSoundManagerTemplate();  // "SoundManager": every effect and tune
// "WebServices": NetworkManager and the record holders (survives loads); "Networking": the overlay.
void RegisterWebServicesTemplates();
// The battle's shots ("Shot" + type name) and "ShotManager"; "Item" and "ItemManager";
// "ItemBox" and "ItemBoxManager".
void RegisterShotTemplates();
void RegisterItemTemplates();
void RegisterItemBoxTemplates();
// "EffectManager", "NumEffectManager" and the effect and number looks they pool.
void RegisterEffectTemplates();

}  // namespace game

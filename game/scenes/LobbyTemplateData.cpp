// The templates of the lobby's lists: a room list entry, a chat line, a face picture and a
// row of the room members' popup.
#include "engine/core/Registry.h"
#include "game/online/ChatUINode.h"
#include "game/online/RoomListNode.h"
#include "game/scenes/LobbyTemplateData.h"
#include "game/assets/UiSprites.h"
#include "game/ui/FaceImage.h"
#include "game/ui/PopupRoomPlayers.h"
#include "game/ui/SceneUi.h"
#include "game/ui/TextGradation.h"

namespace game {

namespace {

// One member of the room: face, name and login ID, rank, and the kick-vote button.
GameObject* RoomPlayerRow(Transform* parent)
{
    // The width of 0 is no mistake: once the anchors span the parent's top edge, the size counts
    // as a difference from the parent's width, so the row is as wide as its list and 76 high.
    Image* bg = SceneUi::CreateImage("PopupNode_RoomPlayers", parent, {0.5f, 1}, {0, 0}, {0, 76}, Color::White(),
                                     UiSprites::RoundedFrame(14, 3));
    bg->GetRectTransform()->SetAnchors({0, 1}, {1, 1});
    Transform* t = bg->GetTransform();
    Image* disc = SceneUi::CreateImage("FaceBase", t, {0, 0.5f}, {8, 0}, {64, 64}, {0.86f, 0.93f, 1, 1}, UiSprites::Disc(128));
    // Lets the pointer pass through the picture to the row behind it, which has a button of its
    // own.
    disc->raycastTarget = false;
    // This rect and the badge's are empty places; the row component gets them as parents for the
    // face and the rank badge of the member shown.
    RectTransform* face = SceneUi::CreateRect("Character", disc->GetTransform(), {0.5f, 0.5f}, {0, 0}, {58, 58});
    RectTransform* badge = SceneUi::CreateRect("Badge", t, {0, 0.5f}, {84, 0}, {44, 44});
    engine::Text* name = SceneUi::CreateText("UserName", t, {0, 0.5f}, {136, 8}, {420, 40}, "", 28, Color::White(),
                                             TextAnchor::MiddleLeft);
    // A long name runs on in one line past its 420 units instead of wrapping into the rank below.
    name->horizontalOverflow = HorizontalWrapMode::Overflow;
    TextGradation* nameColours = TextGradation::Attach(name);
    engine::Text* rank = SceneUi::CreateText("RankName", t, {0, 0.5f}, {136, -22}, {300, 28}, "", 20, SceneUi::kMutedInk,
                                             TextAnchor::MiddleLeft);
    Button* kick = SceneUi::CreateButton("ButtonKickout", t, {1, 0.5f}, {-12, 0}, {150, 56}, "キック", SceneUi::kRed);
    auto* row = bg->GetGameObject()->AddComponentWith<PopupNode_RoomPlayers>([&](PopupNode_RoomPlayers& r) {
        r._characterParent = face;
        r._rankBadgePos = badge;
        r._gradation = nameColours;
        r._userNameText = name;
        r._rankNameText = rank;
        r._buttonKickout = kick;
    });
    // Wired after the component is made, since both buttons call methods on it.
    SceneUi::OnClick(kick, row, &PopupNode_RoomPlayers::PushKick);
    // Makes the whole background clickable. The kick button is a child on top of it with its own
    // action.
    SceneUi::OnClick(bg->GetGameObject()->AddComponent<Button>(), row, &PopupNode_RoomPlayers::PushNode);
    return bg->GetGameObject();
}

}  // namespace

// Stores factories only; nothing is built until a template is instantiated under a parent.
void RegisterLobbyTemplates()
{
    ObjectTemplates::Register("RoomListNode", [](Transform* parent) { return RoomListNode::Create(parent)->GetGameObject(); });
    ObjectTemplates::Register("ChatUINode", [](Transform* parent) { return ChatUINode::Create(parent)->GetGameObject(); });
    ObjectTemplates::Register("FaceImage", [](Transform* parent) { return FaceImage::Create(parent)->GetGameObject(); });
    ObjectTemplates::Register("PopupNode_RoomPlayers", RoomPlayerRow);
}

}  // namespace game

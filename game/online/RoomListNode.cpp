#include "game/online/RoomListNode.h"

#include "engine/ui/Selectable.h"
#include "game/assets/UiSprites.h"
#include "game/online/RoomScene.h"
#include "game/ui/SceneUi.h"

namespace game {

void RoomListNode::SetUp(const std::string& joinStr, const std::string& showName, int memberNum, int memberNumMax,
                         const std::string& pass, int rate)
{
    // Without the two required texts the row keeps its earlier room data; the rate text and the
    // padlocks are optional and checked one by one.
    if (!_textRoomName || !_textMember) return;
    _roomJoinString = joinStr;
    _roomJoinPassString = pass;
    _roomRate = rate;
    _textRoomName->text = showName;
    // An empty pass means an open room, so exactly one of the two padlocks is shown.
    if (GameObject* lock = _lockImage.Get()) lock->SetActive(!pass.empty());
    if (GameObject* unlock = _unlockImage.Get()) unlock->SetActive(pass.empty());
    // A rate of 0 or below means no limit and leaves the text blank; 1500 is shown as the highest
    // rate admitted.
    if (engine::Text* t = _textRate.Get()) t->text = rate <= 0 ? "" : "レート制限:" + std::to_string(rate) + " 以下";
    _textMember->text = std::to_string(memberNum) + "/" + std::to_string(memberNumMax);
}

void RoomListNode::OnPushNode() { RoomScene::JoinRoomRequest(_roomJoinString, _roomJoinPassString, _roomRate); }

namespace {

// A padlock: a ring for the shackle over a rounded body; open rooms show it unhooked.
GameObject* Padlock(const std::string& name, Transform* parent, bool locked)
{
    RectTransform* root = SceneUi::CreateRect(name, parent, {0, 0.5f}, {18, 0}, {44, 52});
    const Color c = locked ? SceneUi::kOrange : Color{0.62f, 0.74f, 0.62f, 1};
    Image* shackle = SceneUi::CreateImage("Shackle", root->GetTransform(), {0.5f, 1}, {locked ? 0.0f : 14.0f, locked ? 0.0f : 14.0f},
                                          {30, 34}, c, UiSprites::Ring(64, 12));
    Image* body = SceneUi::CreateImage("Body", root->GetTransform(), {0.5f, 0}, {0, 0}, {44, 32}, c, UiSprites::RoundedRect(8));
    // The padlock images ignore raycasts so that a tap on them still reaches the row's button.
    for (Image* i : {shackle, body}) i->raycastTarget = false;
    return root->GetGameObject();
}

}  // namespace

RoomListNode* RoomListNode::Create(Transform* parent)
{
    Image* bg = SceneUi::CreateImage("RoomListNode", parent, {0.5f, 1}, {0, 0}, {0, 84}, Color::White(),
                                     UiSprites::RoundedFrame(16, 3));
    RectTransform* rt = bg->GetRectTransform();
    // The anchors span the parent's full width, so a size delta of 0 across keeps the row as wide
    // as the list, at a height of 84.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetSizeDelta({0, 84});
    auto* button = bg->GetGameObject()->AddComponent<Button>();
    GameObject* lock = Padlock("Lock", bg->GetTransform(), true);
    GameObject* unlock = Padlock("Unlock", bg->GetTransform(), false);
    engine::Text* name = SceneUi::CreateText("RoomName", bg->GetTransform(), {0, 0.5f}, {80, 10}, {420, 44}, "", 30,
                                             SceneUi::kInk, TextAnchor::MiddleLeft);
    name->horizontalOverflow = HorizontalWrapMode::Overflow;
    engine::Text* rate = SceneUi::CreateText("Rate", bg->GetTransform(), {0, 0.5f}, {80, -22}, {420, 30}, "", 22,
                                             SceneUi::kRed, TextAnchor::MiddleLeft);
    engine::Text* members = SceneUi::CreateText("Member", bg->GetTransform(), {1, 0.5f}, {-24, 0}, {140, 44}, "", 32,
                                                SceneUi::kBlue, TextAnchor::MiddleRight);
    auto* node = bg->GetGameObject()->AddComponentWith<RoomListNode>([&](RoomListNode& n) {
        n._textRoomName = name;
        n._textMember = members;
        n._textRate = rate;
        n._lockImage = lock;
        n._unlockImage = unlock;
    });
    SceneUi::OnClick(button, node, &RoomListNode::OnPushNode);
    return node;
}

}  // namespace game

#include "game/online/ChatUINode.h"

#include "engine/ui/Selectable.h"
#include "game/assets/UiSprites.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupPlayerInfo.h"
#include "game/ui/RankBadge.h"
#include "game/ui/SceneUi.h"
#include "game/web/UserDataManager.h"

namespace game {

void ChatUINode::Awake()
{
    if (RectTransform* parent = _characterParent.Get()) _faceImage = FaceImage::Create(parent->GetTransform());
}

void ChatUINode::Start()
{
    // Destroying the Button component alone turns tapping off; the face object itself stays.
    if (!_enablePush)
        if (GameObject* button = _faceButton.Get())
            if (auto* b = button->GetComponent<Button>()) Object::Destroy(b);
}

void ChatUINode::SetData(int16_t charaType, const std::string& name, const std::string& loginID,
                         const std::string& GMString, const std::string& chatStr, uint32_t playerPoint, uint32_t lose,
                         int16_t rate, const std::string& dateTime)
{
    // An empty login ID stands for a row that has not been given a message. Returning here means
    // that copying from such a row leaves this one as it was.
    if (loginID.empty()) return;
    _charaType = charaType;
    _name = name;
    _loginID = loginID;
    _gmString = GMString;
    _chatStr = chatStr;
    _playerPoint = playerPoint;
    _lose = lose;
    _rate = rate;
    _dateTime = dateTime;
    if (engine::Text* t = _textNameAndID.Get()) t->text = "[" + name + "@" + loginID + "]" + GMString;
    if (engine::Text* t = _textTimeStamp.Get()) t->text = dateTime;
    if (engine::Text* t = _textChat.Get()) t->text = chatStr;
    if (RectTransform* b = _badgeParent.Get()) RankBadge::CreateAt(b->GetTransform(), playerPoint, rate);
    if (TextGradation* g = _nameGradation.Get()) g->SetColor(RankBadge::GetGradationTypeFromRate(rate));
    if (FaceImage* f = _faceImage.Get()) f->SetSprite(charaType);
    // Clear switches these two parents off, so a row that is filled again must switch them back
    // on.
    if (RectTransform* b = _badgeParent.Get()) b->GetGameObject()->SetActive(true);
    if (RectTransform* c = _characterParent.Get()) c->GetGameObject()->SetActive(true);
}

void ChatUINode::SetData(const ChatUINode* node)
{
    if (!node) return;
    SetData(node->_charaType, node->_name, node->_loginID, node->_gmString, node->_chatStr, node->_playerPoint,
            node->_lose, node->_rate, node->_dateTime);
}

void ChatUINode::OnPushCharaImage()
{
    // A row without a message has no player to open a card for.
    if (_loginID.empty()) return;
    // The first argument is false when the row shows the current user's own message.
    PopupPlayerInfo::Open(_loginID != UserDataManager::GetCurrentLoginID(), _name, _loginID, _playerPoint, _lose, _rate,
                          _charaType);
}

void ChatUINode::Clear()
{
    for (const Ref<engine::Text>* t : {&_textNameAndID, &_textTimeStamp, &_textChat})
        if (engine::Text* text = t->Get()) text->text.clear();
    // Badge and face are hidden through their parents, so what hangs below them is kept for the
    // next SetData.
    if (RectTransform* b = _badgeParent.Get()) b->GetGameObject()->SetActive(false);
    if (RectTransform* c = _characterParent.Get()) c->GetGameObject()->SetActive(false);
}

ChatUINode* ChatUINode::Create(Transform* parent)
{
    RectTransform* row = SceneUi::CreateRect("ChatUINode", parent, {0.5f, 1}, {0, 0}, {0, 80});
    // Anchored to both ends of the parent's top edge, the row follows the parent's width: the 0 in
    // its size adds nothing to that width, and 80 is its height.
    row->SetAnchors({0, 1}, {1, 1});
    Transform* rt = row->GetTransform();
    Image* faceBg = SceneUi::CreateImage("Face", rt, {0, 0.5f}, {4, 0}, {66, 66}, {1, 1, 1, 0.9f}, UiSprites::Disc(128));
    Button* faceButton = faceBg->GetGameObject()->AddComponent<Button>();
    RectTransform* character = SceneUi::CreateRect("Character", faceBg->GetTransform(), {0.5f, 0.5f}, {0, 0}, {58, 58});
    RectTransform* badge = SceneUi::CreateRect("Badge", rt, {0, 0.5f}, {52, -24}, {24, 24});
    engine::Text* name = SceneUi::CreateText("NameAndID", rt, {0, 1}, {80, -2}, {250, 28}, "", 21, SceneUi::kBlue,
                                             TextAnchor::MiddleLeft);
    name->horizontalOverflow = HorizontalWrapMode::Overflow;
    TextGradation* nameColours = TextGradation::Attach(name);
    engine::Text* stamp = SceneUi::CreateText("TimeStamp", rt, {1, 1}, {-8, -4}, {160, 24}, "", 16, SceneUi::kMutedInk,
                                              TextAnchor::MiddleRight);
    // Two lines hold the longest message.
    engine::Text* text = SceneUi::CreateText("ChatText", rt, {0, 0}, {80, 2}, {0, 50}, "", 22, SceneUi::kInk,
                                             TextAnchor::MiddleLeft);
    text->GetRectTransform()->SetAnchors({0, 0}, {1, 0});
    // With anchors at both ends of the row, the first number is a difference from the row's width
    // and not a width: a row 400 wide gives a text 314 wide.
    text->GetRectTransform()->SetSizeDelta({-86, 50});
    text->GetRectTransform()->SetAnchoredPosition({80, 2});
    text->lineSpacing = 0.95f;
    // Awake builds the face image from _characterParent and skips it when that is empty, so the
    // references are set in this callback and not after the component has been added.
    auto* node = row->GetGameObject()->AddComponentWith<ChatUINode>([&](ChatUINode& n) {
        n._badgeParent = badge;
        n._faceButton = faceBg->GetGameObject();
        n._characterParent = character;
        n._textNameAndID = name;
        n._nameGradation = nameColours;
        n._textTimeStamp = stamp;
        n._textChat = text;
    });
    // Start may destroy this Button again when _enablePush is off.
    SceneUi::OnClick(faceButton, node, &ChatUINode::OnPushCharaImage);
    return node;
}

}  // namespace game

// The chat panel: a titled frame with the list of recent messages (newest at the bottom),
// the text field and the send button.
#include "engine/ui/ScrollRect.h"
#include "game/assets/UiSprites.h"
#include "game/online/ChatUIManagement.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SceneUi.h"

namespace game {

ChatUIManagement* BuildChatPanel(Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& title)
{
    Image* frame = SceneUi::CreateImage("ChatPanel", parent, anchor, pos, size, SceneUi::kPaper,
                                        UiSprites::RoundedFrame(24, 5));
    Transform* panel = frame->GetTransform();
    SceneUi::CreateText("ChatTitle", panel, {0, 1}, {24, -14}, {size.x - 48, 40}, title, 28, SceneUi::kInk,
                        TextAnchor::MiddleLeft);
    // The list grows upwards from just above the text field.
    RectTransform* list = SceneUi::CreateRect("ChatList", panel, {0.5f, 0}, {0, 96}, {size.x - 32, 0});
    list->SetAnchors({0, 0}, {1, 0});
    list->SetPivot({0.5f, 0});
    list->SetSizeDelta({-32, 0});
    auto* layout = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 4;
    InputField* input = SceneUi::CreateInputField("InputChat", panel, {0, 0}, {16, 18}, {size.x - 160, 64}, "メッセージ",
                                                  64, 26);
    Button* send = SceneUi::CreateButton("ButtonSendChat", panel, {1, 0}, {-16, 18}, {120, 64}, "送信", SceneUi::kBlue);
    auto* chat = frame->GetGameObject()->AddComponentWith<ChatUIManagement>([&](ChatUIManagement& c) {
        c._inputField = input;
        c._chatNodeParent = list;
    });
    Ref<ChatUIManagement> self(chat);
    send->onClick.AddListener([self] {
        if (ChatUIManagement* c = self.Get()) c->OnPushSendChat();
    });
    return chat;
}

}  // namespace game

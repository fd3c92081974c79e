// The chat panel: a titled frame with the list of recent messages (newest at the bottom),
// the text field and the send button; and the battle's chat, which slides in from the left.
#include "engine/anim/Animation.h"
#include "engine/ui/ScrollRect.h"
#include "game/assets/UiSprites.h"
#include "game/online/ChatUIManagement.h"
#include "game/scenes/ChatPanelData.h"
#include "game/scenes/KickOutVoteData.h"
#include "game/ui/SceneUi.h"

namespace game {

ChatUIManagement* BuildChatPanel(Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& title,
                                 int lines)
{
    Image* frame = SceneUi::CreateImage("ChatPanel", parent, anchor, pos, size, SceneUi::kPaper,
                                        UiSprites::RoundedFrame(24, 5));
    Transform* panel = frame->GetTransform();
    if (!title.empty())
        SceneUi::CreateText("ChatTitle", panel, {0, 1}, {24, -14}, {size.x - 48, 40}, title, 28, SceneUi::kInk,
                            TextAnchor::MiddleLeft);
    // The list grows upwards from just above the text field, clipped below the title when
    // the panel is made smaller than its lines.
    RectTransform* clip = SceneUi::CreateRect("ChatClip", panel, {0.5f, 0.5f}, {0, 0}, {0, 0});
    clip->SetAnchors({0, 0}, {1, 1});
    clip->SetOffsetMin({0, 90});
    clip->SetOffsetMax({0, title.empty() ? -8.0f : -60.0f});
    clip->GetGameObject()->AddComponent<RectMask2D>();
    RectTransform* list = SceneUi::CreateRect("ChatList", clip->GetTransform(), {0.5f, 0}, {0, 6}, {size.x - 32, 0});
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
        c._maxChatNode = lines;
    });
    Ref<ChatUIManagement> self(chat);
    auto sendChat = [self] {
        if (ChatUIManagement* c = self.Get()) c->OnPushSendChat();
    };
    send->onClick.AddListener(sendChat);
    input->onSubmit = [sendChat](const std::string&) { sendChat(); };  // Enter sends too
    return chat;
}

void AddBattleChatAndVote()
{
    Canvas* canvas = SceneUi::CreateCanvas("OnlineCanvas", 5);
    Transform* root = canvas->GetTransform();
    constexpr float kWidth = 440, kHeight = 276, kTop = -214, kHidden = -kWidth - 40;
    // The panel slides inside a holder at the left edge, so that the slide does not depend on the screen's width.
    RectTransform* holder = SceneUi::CreateRect("ChatHolder", root, {0, 1}, {16, kTop}, {kWidth, kHeight});
    holder->SetPivot({0, 0});
    holder->SetAnchoredPosition({16, kTop - kHeight});
    RectTransform* slide = SceneUi::CreateRect("ChatSlide", holder->GetTransform(), {0, 0}, {kHidden, 0}, {kWidth, kHeight});
    // Two lines and no title: the button above says what it is.
    ChatUIManagement* chat = BuildChatPanel(slide->GetTransform(), {0, 0}, {0, 0}, {kWidth, kHeight}, "", 2);
    auto* anim = holder->GetGameObject()->AddComponent<Animation>();
    AnimationClip in("ChatIn");
    in.Position("ChatSlide", {{0, {kHidden, 0, 0}, KeyInterp::Smooth}, {0.25f, {0, 0, 0}}});
    AnimationClip out("ChatOut");
    out.Position("ChatSlide", {{0, {0, 0, 0}, KeyInterp::Smooth}, {0.25f, {kHidden, 0, 0}}});
    anim->AddClip(std::move(in));
    anim->AddClip(std::move(out));
    chat->_animation = anim;
    Button* toggle = SceneUi::CreateButton("ButtonChat", root, {0, 1}, {20, -158}, {140, 48}, "チャット", SceneUi::kBlue);
    if (auto* label = toggle->GetGameObject()->GetComponentInChildren<engine::Text>()) label->fontSize = 24;
    SceneUi::OnClick(toggle, chat, &ChatUIManagement::OnPushShowChat);
    BuildKickOutVote(root);
}

}  // namespace game

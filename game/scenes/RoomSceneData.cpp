// The lobby: the player's card and the options at the top, the room list of the current
// channel on the left with its channel, refresh and create buttons, the lobby chat on the
// right.
#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollRect.h"
#include "game/assets/UiSprites.h"
#include "game/online/ChatUIManagement.h"
#include "game/online/RoomScene.h"
#include "game/scenes/ChatPanelData.h"
#include "game/scenes/LobbyPopupTemplates.h"
#include "game/scenes/MasterModeData.h"
#include "game/scenes/RoomSceneData.h"
#include "game/scenes/SceneBackdrop.h"
#include "game/scenes/ShareAdsData.h"
#include "game/ui/SceneUi.h"

namespace game {

namespace {

using SceneUi::kInk;

// The parts of the card that RoomScene fills or listens to, passed on from BuildPlayerCard. These
// are plain pointers into the scene's objects; the struct frees nothing.
struct Card {
    FaceImage* face;
    Button* faceButton;  // the cat: tapped to choose another
    TextGradation* nameGradation;
    RectTransform* badge;
    engine::Text *name, *rank, *rate, *kill, *dead;
};

// The player's own card: face, name, rank and the three figures.
Card BuildPlayerCard(Transform* root)
{
    Image* card = SceneUi::CreateImage("PlayerCard", root, {0, 1}, {16, -12}, {620, 112}, SceneUi::kPaper,
                                       UiSprites::RoundedFrame(24, 5));
    Transform* t = card->GetTransform();
    // Here the disc itself is the button, so it has to keep receiving raycasts. The 84 face slot
    // leaves a rim of 4 around the face.
    Image* disc = SceneUi::CreateImage("ButtonCharacterChange", t, {0, 0.5f}, {14, 0}, {92, 92}, {0.86f, 0.93f, 1, 1},
                                       UiSprites::Disc(128));
    RectTransform* faceSlot = SceneUi::CreateRect("Character", disc->GetTransform(), {0.5f, 0.5f}, {0, 0}, {84, 84});
    // The braces set every pointer to null before the parts are filled in one by one.
    Card c{};
    c.faceButton = disc->GetGameObject()->AddComponent<Button>();
    c.face = FaceImage::Create(faceSlot->GetTransform());
    c.badge = SceneUi::CreateRect("Badge", t, {0, 1}, {122, -10}, {44, 44});
    c.name = SceneUi::CreateText("PlayerName", t, {0, 1}, {172, -8}, {300, 46}, "", 34, Color::White(), TextAnchor::MiddleLeft);
    c.name->horizontalOverflow = HorizontalWrapMode::Overflow;
    c.nameGradation = TextGradation::Attach(c.name, {2, -2});
    c.rank = SceneUi::CreateText("RankName", t, {1, 1}, {-20, -12}, {160, 36}, "", 24, SceneUi::kMutedInk, TextAnchor::MiddleRight);
    const Color figures{0.16f, 0.36f, 0.62f, 1};
    // The three figures share the bottom line of the 620 wide card: 124 to 294, 300 to 450 and 456
    // to 606. Their texts stay empty until RoomScene writes them.
    c.rate = SceneUi::CreateText("Rate", t, {0, 0}, {124, 12}, {170, 40}, "", 26, figures, TextAnchor::MiddleLeft);
    c.kill = SceneUi::CreateText("Kill", t, {0, 0}, {300, 12}, {150, 40}, "", 26, figures, TextAnchor::MiddleLeft);
    c.dead = SceneUi::CreateText("Dead", t, {0, 0}, {456, 12}, {150, 40}, "", 26, figures, TextAnchor::MiddleLeft);
    return c;
}

// Below the player's card down to the bottom edge, so that a taller screen shows more rooms
// and chat lines instead of sky.
constexpr float kBelowCard = -136, kPanelHeightAt720 = 572, kChatLineHeight = 84, kBannerStrip = 91;

// Keeps a panel's left and right edges and ties its top and bottom to the parent's, so its height
// follows the screen. On a canvas 900 high the panel gets 900 - 136 - 16 = 748. The panel must be
// anchored at a single x, because the left anchor is used for both sides.
void FillBelowCard(RectTransform* panel)
{
    // The offset setters take x and y together, so the old x values are read first and put back
    // with the new y values.
    const float left = panel->OffsetMin().x, right = panel->OffsetMax().x;
    const float anchorX = panel->AnchorMin().x;
    panel->SetAnchors({anchorX, 0}, {anchorX, 1});
    panel->SetOffsetMin({left, 16});
    panel->SetOffsetMax({right, kBelowCard});
}

// What BuildRoomList hands on to the scene: the parent for the room rows, the notice for an empty
// channel, the channel text and the buttons to wire.
struct RoomList {
    RectTransform* content;
    GameObject* noRoom;
    engine::Text* channel;
    Button *changeChannel, *refresh, *create;
};

RoomList BuildRoomList(Transform* root)
{
    Image* frame = SceneUi::CreateImage("RoomPanel", root, {0, 0}, {16, 16}, {764, kPanelHeightAt720}, SceneUi::kPaper,
                                        UiSprites::RoundedFrame(24, 5));
    // This replaces the height and bottom position given to CreateImage; only the horizontal
    // placement survives.
    FillBelowCard(frame->GetRectTransform());
    Transform* t = frame->GetTransform();
    RoomList r{};
    SceneUi::CreateText("RoomTitle", t, {0, 1}, {24, -14}, {200, 44}, "ルーム一覧", 30, kInk, TextAnchor::MiddleLeft);
    r.channel = SceneUi::CreateText("TextChannel", t, {0, 1}, {210, -14}, {200, 44}, "", 28, SceneUi::kBlue,
                                    TextAnchor::MiddleLeft);
    r.changeChannel = SceneUi::CreateButton("ButtonChangeChannel", t, {1, 1}, {-150, -10}, {210, 52}, "チャンネル変更",
                                            SceneUi::kBlue);
    r.refresh = SceneUi::CreateButton("ButtonRefresh", t, {1, 1}, {-16, -10}, {124, 52}, "更新", SceneUi::kGreen);
    // CreateButton sets labels at 30. The seven full-width characters of the channel button would
    // then take about 210, the button's whole width; at 24 they take about 168.
    for (Button* b : {r.changeChannel, r.refresh})
        if (auto* label = b->GetGameObject()->GetComponentInChildren<engine::Text>()) label->fontSize = 24;

    RectTransform* view = SceneUi::CreateRect("RoomScroll", t, {0.5f, 0.5f}, {0, 0}, {0, 0});
    view->SetAnchors({0, 0}, {1, 1});
    // Leaves room for the fixed parts of the panel: the create button reaches up to 92 from the
    // bottom, and the top buttons reach down to 62 from the top. Changing their sizes means
    // changing these insets.
    view->SetOffsetMin({16, 104});
    view->SetOffsetMax({-16, -76});
    r.content = SceneUi::MakeScrollList(view, "RoomListContent", 8);
    // A child of the view and not of the scrolling content, so the notice stays in the middle and
    // the list layout does not count it as a row.
    engine::Text* noRoom = SceneUi::CreateText("NoRoom", view->GetTransform(), {0.5f, 0.5f}, {0, 0}, {600, 80},
                                               "このチャンネルにはルームがありません。\nルームを作成するか、チャンネルを変えてみて下さい。",
                                               22, SceneUi::kMutedInk);
    noRoom->raycastTarget = false;
    r.noRoom = noRoom->GetGameObject();
    r.create = SceneUi::CreateButton("ButtonCreateRoom", t, {0.5f, 0}, {0, 20}, {340, 72}, "ルーム作成", SceneUi::kOrange);
    return r;
}

}  // namespace

// Registers the function that builds the lobby. It creates the canvas and its panels first and
// keeps their pointers, then creates the RoomScene component from them, and only then wires the
// buttons, because each click handler needs that component as its target.
void RegisterRoomScene()
{
    Scenes::Register("room", [] {
        GameObject::Create("Main Camera")->AddComponent<Camera>()->backgroundColor = {0.56f, 0.78f, 0.96f, 1};
        Canvas* canvas = SceneUi::CreateCanvas("Canvas");
        Transform* root = canvas->GetTransform();
        // Built first, so that the sky and hills lie behind every panel added to the canvas
        // afterwards.
        BuildBackdrop(root, false);
        Card card = BuildPlayerCard(root);
        Button* option = SceneUi::CreateButton("ButtonOption", root, {1, 1}, {-16, -30}, {170, 72}, "オプション", SceneUi::kBlue);
        Button* ranking = SceneUi::CreateButton("ButtonRanking", root, {1, 1}, {-202, -30}, {170, 72}, "ランキング", SceneUi::kGreen);
        Button* campaign = SceneUi::CreateButton("ButtonCampaign", root, {1, 1}, {-388, -30}, {240, 72}, "", SceneUi::kOrange);
        for (Button* b : {option, ranking})
            if (auto* label = b->GetGameObject()->GetComponentInChildren<engine::Text>()) label->fontSize = 28;
        // CreateButton always adds a text child, even for an empty label. RoomScene gets both this
        // text and the button's object, so it can write the caption and reach the whole button.
        engine::Text* campaignText = campaign->GetGameObject()->GetComponentInChildren<engine::Text>();
        campaignText->fontSize = 24;
        RoomList list = BuildRoomList(root);
        // As many chat lines as the panel holds at the screen's size when the lobby starts; the
        // strip under the chat is the banner's (bottom right).
        const float extra = canvas->Size().y - 720;
        // The cast drops a partial line and max keeps short screens at four. A height of 900 gives
        // 180 / 84 = 2.14, so two more lines and six in all; a height of 600 still gives four.
        const int lines = 4 + std::max(0, static_cast<int>(extra / kChatLineHeight));
        ChatUIManagement* chat = BuildChatPanel(root, {1, 0}, {-16, kBannerStrip}, {468, kPanelHeightAt720 - kBannerStrip + 16},
                                                "ロビーチャット", lines);
        auto* chatPanel = chat->GetGameObject()->GetComponent<RectTransform>();
        // The order matters: FillBelowCard sets the bottom edge to 16, and the next step raises it
        // to the banner strip. The ad panel covers 6 to 76 from the bottom, so a strip of 91
        // leaves a gap of 15.
        FillBelowCard(chatPanel);
        chatPanel->SetOffsetMin({chatPanel->OffsetMin().x, kBannerStrip});
        AddAdMobManager(root);
        BuildMasterMode(root, {0, 0}, {40, 36}, false);
        CreatePopupLayer();
        ObjectTemplates::Instantiate("Networking");

        // Every pointer the scene uses is set here by name; a part added to the card or the room
        // list reaches RoomScene only through a line in this callback.
        auto* scene = GameObject::Create("RoomScene")->AddComponentWith<RoomScene>([&](RoomScene& s) {
            s._roomListParent = list.content;
            s._noRoomNotice = list.noRoom;
            s._faceImage = card.face;
            s._textName = card.name;
            s._nameGradation = card.nameGradation;
            s._rankBadgePos = card.badge;
            s._textRankName = card.rank;
            s._textRate = card.rate;
            s._textKill = card.kill;
            s._textDead = card.dead;
            s._textChannel = list.channel;
            s._buttonCampaign = campaign->GetGameObject();
            s._textCampaign = campaignText;
        });
        SceneUi::OnClick(option, scene, &RoomScene::OnPushButtonOption);
        SceneUi::OnClick(ranking, scene, &RoomScene::OnPushButtonRanking);
        SceneUi::OnClick(card.faceButton, scene, &RoomScene::OnPushButtonCharacterChange);
        SceneUi::OnClick(campaign, scene, &RoomScene::OnPushButtonCampaign);
        SceneUi::OnClick(list.changeChannel, scene, &RoomScene::OnPushButtonChangeChannel);
        SceneUi::OnClick(list.refresh, scene, &RoomScene::OnPushButtonRefresh);
        SceneUi::OnClick(list.create, scene, &RoomScene::OnPushButtonCreateRoom);
    });
}

}  // namespace game

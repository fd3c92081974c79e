// The popups about players: the player card, the character selection with its rows, the
// ranking choice, the ranking list with its rows, and the rank badge they all show.
#include "game/scenes/ProfilePopupTemplates.h"

#include "game/assets/BadgeSprites.h"
#include "game/assets/UiSprites.h"
#include "game/hud/BadgeParticle.h"
#include "game/online/RoomScene.h"
#include "game/scenes/PopupTemplateKit.h"
#include "game/ui/FaceImage.h"
#include "game/ui/PopupCharacterChange.h"
#include "game/ui/PopupPlayerInfo.h"
#include "game/ui/RankBadge.h"
#include "game/ui/RankingPopup.h"

namespace game {

namespace {

using namespace PopupTemplateKit;
using SceneUi::kInk;
using SceneUi::kMutedInk;

// A face on a pale disc; returns the place the face template fills.
RectTransform* FaceDisc(Transform* parent, Vector2 anchor, Vector2 pos, float size)
{
    // The anchor doubles as the pivot, so pos is measured from the matching edge or centre of the
    // parent. The disc takes no raycasts, which leaves a tap on the face to the row's own button.
    Image* disc = SceneUi::CreateImage("FaceBase", parent, anchor, pos, {size, size}, {0.86f, 0.93f, 1, 1},
                                       UiSprites::Disc(128));
    disc->raycastTarget = false;
    // The slot is nine tenths of the disc and centred on it, so a 170 disc holds a 153 slot and a
    // rim of the disc shows around the face.
    return SceneUi::CreateRect("Character", disc->GetTransform(), {0.5f, 0.5f}, {0, 0}, {size * 0.9f, size * 0.9f});
}

// Starts empty: the popup or row that keeps the pointer writes the text later. A string longer
// than its box runs on along the same line instead of wrapping, so leave room beside player names.
engine::Text* Line(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize,
                   Color color, TextAnchor align = TextAnchor::MiddleLeft)
{
    engine::Text* t = SceneUi::CreateText(name, parent, anchor, pos, size, "", fontSize, color, align);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}

void PlayerInfo(PopupPlayerInfo* p)
{
    Transform* body = Dialog(p, {820, 560}, "プレイヤー情報", "", "", "閉じる");
    p->_characterParent = FaceDisc(body, {0.5f, 0.5f}, {-270, 72}, 170);
    // The name is a button: a game master picks the player to ban from here.
    RectTransform* nameArea = SceneUi::CreateRect("PlayerNameButton", body, {0.5f, 0.5f}, {110, 150}, {520, 56});
    nameArea->GetGameObject()->AddComponent<Image>()->color = {1, 1, 1, 0};
    OnClick(nameArea->GetGameObject()->AddComponent<Button>(), p, &PopupPlayerInfo::OnPushName);
    engine::Text* name = Line("PlayerName", nameArea->GetTransform(), {0.5f, 0.5f}, {0, 0}, {520, 56}, 36, Color::White());
    p->_textPlayerName = name;
    p->_nameGradation = TextGradation::Attach(name, {2, -2});
    p->_badgePos = SceneUi::CreateRect("BadgePos", body, {0.5f, 0.5f}, {-122, 92}, {56, 56});
    p->_textRankName = Line("RankName", body, {0.5f, 0.5f}, {128, 92}, {440, 44}, 28, SceneUi::kOrange);
    engine::Text* info = Line("PlayerInfo", body, {0.5f, 0.5f}, {-10, -32}, {240, 170}, 28, kInk);
    info->lineSpacing = 1.1f;
    p->_textPlayerInfo = info;
    p->_textRankingRate = Line("RankingRate", body, {0.5f, 0.5f}, {225, -2}, {320, 40}, 23, SceneUi::kBlue);
    p->_textRankingKill = Line("RankingKill", body, {0.5f, 0.5f}, {225, -52}, {320, 40}, 23, SceneUi::kBlue);
    Button* report = SceneUi::CreateButton("ButtonUserReport", body, {0, 0}, {40, 36}, {200, 64}, "通報する",
                                           SceneUi::kRed);
    OnClick(report, p, &PopupPlayerInfo::OnPushUserReport);
    p->_buttonUserReport = report;
}

// Builds one list row: the picture, its face slot and name, then the component that points at
// them, and last the button, since OnClick needs the finished row as its target.
GameObject* CharacterRow(Transform* parent)
{
    Image* bg = SceneUi::CreateImage("PopupNode_Charachange", parent, {0.5f, 1}, {0, 0}, {0, 80}, Color::White(),
                                     UiSprites::RoundedFrame(14, 3));
    // With the anchors spread over the parent's width, the width of 0 given above means exactly as
    // wide as the parent, while 80 stays the row's height.
    bg->GetRectTransform()->SetAnchors({0, 1}, {1, 1});
    Transform* t = bg->GetTransform();
    RectTransform* face = FaceDisc(t, {0, 0.5f}, {12, 0}, 68);
    engine::Text* name = Line("CharaName", t, {0, 0.5f}, {100, 0}, {380, 48}, 30, kInk);
    auto* row = bg->GetGameObject()->AddComponentWith<PopupNode_Charachange>([&](PopupNode_Charachange& r) {
        r._faceImageParent = face;
        r._bg = bg;
        r._charaName = name;
    });
    OnClick(bg->GetGameObject()->AddComponent<Button>(), row, &PopupNode_Charachange::OnPushNode);
    return bg->GetGameObject();
}

void CharacterChange(PopupCharacterChange* p)
{
    Transform* body = Dialog(p, {680, 640}, "キャラクター変更", "", "", "閉じる");
    p->_nodeParent = ScrollList(body, "CharacterScroll", {0, -96}, {600, 432}, 6);
    p->_onCharacterChanged = [](CharacterType type) {
        if (RoomScene* lobby = RoomScene::Instance()) lobby->SetCharacter(static_cast<int16_t>(type));
    };
}

// Built like CharacterRow, but the children are created inside the configure callback, straight
// into the row's fields.
GameObject* RankingRow(Transform* parent)
{
    Image* bg = SceneUi::CreateImage("PopupNode_Ranking", parent, {0.5f, 1}, {0, 0}, {0, 76}, Color::White(),
                                     UiSprites::RoundedFrame(14, 3));
    bg->GetRectTransform()->SetAnchors({0, 1}, {1, 1});
    Transform* t = bg->GetTransform();
    auto* row = bg->GetGameObject()->AddComponentWith<PopupNode_Ranking>([&](PopupNode_Ranking& r) {
        // The columns follow each other from the left edge: the rank number ends at 104, the face
        // runs from 108 to 170, the badge from 176 to 222, and the texts start at 234. Widening
        // one means moving all that follow.
        r._rankNumText = Line("RankNum", t, {0, 0.5f}, {8, 0}, {96, 56}, 30, SceneUi::kOrange, TextAnchor::MiddleCenter);
        r._characterParent = FaceDisc(t, {0, 0.5f}, {108, 0}, 62);
        r._rankBadgePos = SceneUi::CreateRect("Badge", t, {0, 0.5f}, {176, 0}, {46, 46});
        engine::Text* name = Line("UserName", t, {0, 0.5f}, {234, 12}, {420, 36}, 26, Color::White());
        r._userNameText = name;
        r._gradation = TextGradation::Attach(name);
        // The second text line, below the name: these figures end at 414 and the rate begins at
        // 420.
        r._winloseText = Line("WinLose", t, {0, 0.5f}, {234, -20}, {180, 28}, 19, kMutedInk);
        r._rateText = Line("Rate", t, {0, 0.5f}, {420, -20}, {180, 28}, 19, kMutedInk);
        r._pointText = Line("Point", t, {1, 0.5f}, {-20, 0}, {200, 44}, 28, SceneUi::kBlue, TextAnchor::MiddleRight);
    });
    OnClick(bg->GetGameObject()->AddComponent<Button>(), row, &PopupNode_Ranking::PushNode);
    return bg->GetGameObject();
}

void Ranking(RankingPopup* p)
{
    Transform* body = Dialog(p, {920, 680}, "", "", "", "閉じる");
    // The popup writes its title once it knows which ranking it shows.
    p->_titleText = body->Find("Text")->GetGameObject()->GetComponent<engine::Text>();
    p->_rankingTimeStampText = Line("TimeStamp", body, {0.5f, 1}, {0, -92}, {840, 28}, 20, kMutedInk, TextAnchor::MiddleCenter);
    p->_contentParent = ScrollList(body, "RankingScroll", {0, -116}, {860, 440}, 6);
    engine::Text* empty = Line("RankingEmpty", body, {0.5f, 0.5f}, {0, -10}, {840, 100}, 28, kMutedInk, TextAnchor::MiddleCenter);
    empty->text = "まだランキングに載っているプレイヤーはいません。";
    empty->GetGameObject()->SetActive(false);
    p->_emptyText = empty;
}

void SelectRanking(PopupSelectRanking* p)
{
    Transform* body = Dialog(p, {640, 420}, "ランキング", "", "", "閉じる");
    OnClick(MenuButton(body, "ButtonRateRanking", 70, "レートランキング", SceneUi::kBlue), p, &PopupSelectRanking::OnPushRateRanking);
    // The label speaks of kills while the handler is named after wins; both belong to the same
    // ranking choice.
    OnClick(MenuButton(body, "ButtonWinRanking", -6, "キル数ランキング", SceneUi::kOrange), p, &PopupSelectRanking::OnPushWinRanking);
}

}  // namespace

void RegisterProfilePopupTemplates()
{
    ObjectTemplates::Register("RankBadge", [](Transform* parent) {
        return RankBadge::Create(parent, [](GameObject* sparkles) {
                   sparkles->AddComponentWith<BadgeParticle>([&](BadgeParticle& b) {
                       b._parentTransform = sparkles->GetComponent<RectTransform>();
                       b._texture = BadgeSprites::Sparkle();
                   });
               })->GetGameObject();
    });
    Register<PopupPlayerInfo>("PopupPlayerInfo", PlayerInfo);
    Register<PopupCharacterChange>("PopupCharacterChange", CharacterChange);
    ObjectTemplates::Register("PopupNode_Charachange", CharacterRow);
    Register<RankingPopup>("RankingPopup", Ranking);
    ObjectTemplates::Register("PopupNode_Ranking", RankingRow);
    Register<PopupSelectRanking>("PopupSelectRanking", SelectRanking);
}

}  // namespace game

// The kick-out vote's panel in the battle: who proposed whom, the time left, and the two
// vote buttons; and the vote itself with its room endpoint.
#include "engine/net/RoomView.h"
#include "game/assets/UiSprites.h"
#include "game/online/IngameKickout.h"
#include "game/scenes/KickOutVoteData.h"
#include "game/ui/SceneUi.h"

namespace game {

IngameKickout* BuildKickOutVote(Transform* canvas)
{
    // In the gap between the item counters at the top left (to x 408) and the ranking at the
    // top right (from x 860 of 1280), below the life bar.
    Image* panel = SceneUi::CreateImage("KickOutVote", canvas, {0.5f, 1}, {-6, -96}, {420, 236}, SceneUi::kPaper,
                                        UiSprites::RoundedFrame(24, 5));
    Transform* t = panel->GetTransform();
    SceneUi::CreateText("KickOutTitle", t, {0.5f, 1}, {-50, -12}, {300, 40}, "キックアウト投票", 28, SceneUi::kRed);
    engine::Text* who = SceneUi::CreateText("KickOutTarget", t, {0.5f, 1}, {0, -54}, {396, 70}, "", 24, SceneUi::kInk);
    engine::Text* left = SceneUi::CreateText("KickOutTimeLeft", t, {1, 1}, {-18, -14}, {140, 32}, "", 22,
                                             SceneUi::kMutedInk, TextAnchor::MiddleRight);
    Button* agree = SceneUi::CreateButton("ButtonAgree", t, {0.5f, 0}, {-100, 20}, {170, 68}, "賛成", SceneUi::kGreen);
    Button* disagree = SceneUi::CreateButton("ButtonDisagree", t, {0.5f, 0}, {100, 20}, {170, 68}, "反対", SceneUi::kRed);
    GameObject* go = GameObject::Create("IngameKickout");
    go->AddComponent<engine::net::RoomView>();
    auto* vote = go->AddComponentWith<IngameKickout>([&](IngameKickout& k) {
        k._kickOutUI = panel->GetGameObject();
        k._targetPlayerName = who;
        k._buttonAgree = agree;
        k._buttonDiagree = disagree;
        k._textTimeLeft = left;
        k._realtimeView = go->GetComponent<engine::net::RoomView>();
    });
    SceneUi::OnClick(agree, vote, &IngameKickout::OnPushAgree);
    SceneUi::OnClick(disagree, vote, &IngameKickout::OnPushDiagree);
    return vote;
}

}  // namespace game

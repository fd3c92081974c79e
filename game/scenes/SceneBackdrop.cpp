// The sky, clouds and grass behind the login and lobby screens.
#include "game/assets/FaceSprites.h"
#include "game/assets/UiSprites.h"
#include "game/scenes/SceneBackdrop.h"
#include "game/ui/SceneUi.h"

namespace game {

// Adds the layers from back to front, sky, clouds, hill and then the cats, so the order of the
// calls decides what covers what. None of them takes raycasts, so the backdrop never catches a
// tap.
void BuildBackdrop(Transform* canvas, bool withCats)
{
    Image* sky = SceneUi::CreateImage("Sky", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.56f, 0.78f, 0.96f, 1});
    sky->GetRectTransform()->Stretch();
    sky->raycastTarget = false;
    struct Cloud {
        Vector2 anchor, pos, size;
    };
    const Cloud clouds[] = {
        {{0, 1}, {60, -90}, {260, 90}}, {{0, 1}, {170, -60}, {180, 110}}, {{1, 1}, {-90, -150}, {300, 96}},
        {{1, 1}, {-250, -120}, {170, 120}}, {{0.5f, 1}, {-380, -230}, {200, 70}}, {{0.5f, 1}, {420, -260}, {220, 76}},
    };
    for (const Cloud& c : clouds) {
        Image* cloud = SceneUi::CreateImage("Cloud", canvas, c.anchor, c.pos, c.size, {1, 1, 1, 0.75f}, UiSprites::RoundedRect(40));
        cloud->raycastTarget = false;
    }
    Image* hill = SceneUi::CreateImage("Hill", canvas, {0.5f, 0}, {0, -60}, {0, 200}, {0.50f, 0.78f, 0.42f, 1},
                                       UiSprites::RoundedRect(64));
    // Spread over the full width plus 200, the hill runs 100 past each side, which hides its
    // rounded ends. It starts 60 below the edge, so 140 of its 200 show.
    hill->GetRectTransform()->SetAnchors({0, 0}, {1, 0});
    hill->GetRectTransform()->SetSizeDelta({200, 200});
    hill->raycastTarget = false;
    if (!withCats) return;
    const auto& faces = FaceSprites::All();
    for (int i = 0; i < FaceSprites::kCharacterCount; ++i) {
        // Index 2 stands in the middle: 0 gives -472, 2 gives 0 and 4 gives 472. Odd cats stand 12
        // lower.
        float x = (i - 2) * 236.0f;
        Image* cat = SceneUi::CreateImage("Cat", canvas, {0.5f, 0}, {x, i % 2 ? 10.0f : 22.0f}, {118, 118}, Color::White(), faces[i]);
        cat->raycastTarget = false;
    }
}

}  // namespace game

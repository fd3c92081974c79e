#include "game/scenes/SceneUi.h"

#include "game/assets/UiSprites.h"

namespace game::SceneUi {

Canvas* CreateCanvas(const std::string& name, int sortingOrder)
{
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    return go->AddComponentWith<Canvas>([&](Canvas& c) { c.sortingOrder = sortingOrder; });
}

// Using one point as anchor and pivot makes pos the distance between matching corners or centres.
// Anchor {1, 1}, pos {-16, -10} and size {124, 52} put the right edge 16 inside the parent's right
// and the top 10 below its top.
RectTransform* CreateRect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size)
{
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

RectTransform* CreateStretched(const std::string& name, Transform* parent)
{
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->Stretch();
    return rt;
}

Image* CreateImage(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color,
                   SpriteRef sprite)
{
    RectTransform* rt = CreateRect(name, parent, anchor, pos, size);
    auto* img = rt->GetGameObject()->AddComponent<Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    // A sprite with a border is drawn sliced, so its corners keep their shape at any size. The
    // test reads img->sprite because the parameter was moved from in the line before; without a
    // sprite the type stays as it was.
    if (img->sprite && img->sprite->borderLeft > 0) img->type = Image::Type::Sliced;
    return img;
}

engine::Text* CreateText(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                         const std::string& text, int fontSize, Color color, TextAnchor alignment)
{
    RectTransform* rt = CreateRect(name, parent, anchor, pos, size);
    auto* t = rt->GetGameObject()->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

// The button sits on the image's object and the label on a child, which callers find with
// GetComponentInChildren to change its size or text.
Button* CreateButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                     const std::string& label, Color color)
{
    Image* img = CreateImage(name, parent, anchor, pos, size, color, UiSprites::RoundedRect(18));
    auto* b = img->GetGameObject()->AddComponent<Button>();
    engine::Text* t = CreateText("Text", img->GetTransform(), {0.5f, 0.5f}, {0, 0}, size, label, 30, Color::White());
    t->GetGameObject()->AddComponent<Outline>()->effectColor = {0, 0, 0, 0.35f};
    return b;
}

}  // namespace game::SceneUi

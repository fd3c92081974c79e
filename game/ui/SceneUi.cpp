
#include "engine/ui/ScrollRect.h"
#include "game/assets/UiSprites.h"
#include "game/ui/SceneUi.h"
#include "game/ui/ValidateInputText.h"

namespace game::SceneUi {

Canvas* CreateCanvas(const std::string& name, int sortingOrder)
{
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    return go->AddComponentWith<Canvas>([&](Canvas& c) { c.sortingOrder = sortingOrder; });
}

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

Button* CreateButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                     const std::string& label, Color color)
{
    Image* img = CreateImage(name, parent, anchor, pos, size, color, UiSprites::RoundedRect(18));
    auto* b = img->GetGameObject()->AddComponent<Button>();
    engine::Text* t = CreateText("Text", img->GetTransform(), {0.5f, 0.5f}, {0, 0}, size, label, 30, Color::White());
    t->GetGameObject()->AddComponent<Outline>()->effectColor = {0, 0, 0, 0.35f};
    return b;
}

InputField* CreateInputField(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                             const std::string& placeholder, int limit, int fontSize)
{
    Image* bg = CreateImage(name, parent, anchor, pos, size, Color::White(), UiSprites::RoundedFrame(14, 3));
    auto* field = bg->GetGameObject()->AddComponent<InputField>();
    field->characterLimit = limit;
    const Vector2 inner{size.x - 32, size.y};
    // Typed text longer than the field scrolls inside this area and is cut at its edges.
    RectTransform* area = CreateRect("TextArea", bg->GetTransform(), {0.5f, 0.5f}, {0, 0}, inner);
    area->GetGameObject()->AddComponent<RectMask2D>();
    engine::Text* text = CreateText("Text", area->GetTransform(), {0.5f, 0.5f}, {0, 0}, inner, "", fontSize, kInk,
                                    TextAnchor::MiddleLeft);
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    engine::Text* hint = CreateText("Placeholder", area->GetTransform(), {0.5f, 0.5f}, {0, 0}, inner, placeholder,
                                    fontSize - 4, {0.62f, 0.60f, 0.58f, 1}, TextAnchor::MiddleLeft);
    field->textComponent = text;
    field->placeholder = hint;
    bg->GetGameObject()->AddComponent<ValidateInputText>();
    return field;
}

Toggle* CreateToggle(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, const std::string& label)
{
    RectTransform* row = CreateRect(name, parent, anchor, pos, {360, 64});
    Image* box = CreateImage("Box", row->GetTransform(), {0, 0.5f}, {0, 0}, {56, 56}, Color::White(),
                             UiSprites::RoundedFrame(12, 3));
    Image* check = CreateImage("Check", box->GetTransform(), {0.5f, 0.5f}, {0, 0}, {34, 34}, kGreen,
                               UiSprites::RoundedRect(8));
    check->raycastTarget = false;
    CreateText("Label", row->GetTransform(), {0, 0.5f}, {76, 0}, {280, 56}, label, 30, kInk, TextAnchor::MiddleLeft);
    auto* toggle = row->GetGameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = box;
    toggle->graphic = check;
    return toggle;
}

RectTransform* MakeScrollList(RectTransform* view, const std::string& contentName, float spacing)
{
    Image* bg = view->GetGameObject()->AddComponent<Image>();
    bg->color = {0.90f, 0.86f, 0.78f, 0.45f};
    bg->sprite = UiSprites::RoundedRect(14);
    bg->type = Image::Type::Sliced;
    view->GetGameObject()->AddComponent<RectMask2D>();
    RectTransform* content = CreateRect(contentName, view->GetTransform(), {0, 1}, {0, 0}, {0, 0});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetSizeDelta({0, 0});
    auto* layout = content->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    layout->spacing = spacing;
    layout->paddingTop = layout->paddingBottom = layout->paddingLeft = layout->paddingRight = 8;
    view->GetGameObject()->AddComponent<ScrollRect>()->content = content;
    return content;
}

engine::Text* CreateLabel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                          const std::string& text, int fontSize)
{
    return CreateText(name, parent, anchor, pos, size, text, fontSize, kInk, TextAnchor::MiddleRight);
}

}  // namespace game::SceneUi

#pragma once
// Small builders that scene data uses to lay out interface objects.
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/GameBase.h"

namespace game::SceneUi {

Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0);
// An element anchored at one point of its parent (anchor = pivot), at pos, of size.
RectTransform* CreateRect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size);
RectTransform* CreateStretched(const std::string& name, Transform* parent);
Image* CreateImage(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color,
                   SpriteRef sprite = nullptr);
engine::Text* CreateText(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                         const std::string& text, int fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleCenter);
// A rounded button with a centred label (its first text child).
Button* CreateButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                     const std::string& label, Color color);

// A one-line text input on a white rounded field: typed text and a grey placeholder, at most
// limit UTF-16 units, guarded against characters outside the Basic Multilingual Plane.
InputField* CreateInputField(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                             const std::string& placeholder, int limit, int fontSize = 30);
// An on/off switch: a rounded box with a check mark, and a label to its right.
Toggle* CreateToggle(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, const std::string& label);
// A label at the left of a row, right-aligned against the field that follows it.
engine::Text* CreateLabel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                          const std::string& text, int fontSize = 28);

// Makes view a clipped list that scrolls up and down: a soft background, and the content
// (returned) that stacks its children top down with spacing between them.
RectTransform* MakeScrollList(RectTransform* view, const std::string& contentName, float spacing);

// A click on b calls target's method while target lives.
template <class C> void OnClick(Button* b, C* target, void (C::*method)())
{
    Ref<C> self(target);
    b->onClick.AddListener([self, method] {
        if (C* t = self.Get()) (t->*method)();
    });
}

// The interface's colours.
inline constexpr Color kInk{0.22f, 0.18f, 0.16f, 1};
inline constexpr Color kMutedInk{0.45f, 0.40f, 0.36f, 1};
inline constexpr Color kPaper{1, 0.97f, 0.90f, 1};
inline constexpr Color kGreen{0.30f, 0.70f, 0.35f, 1};
inline constexpr Color kRed{0.85f, 0.35f, 0.30f, 1};
inline constexpr Color kOrange{0.95f, 0.60f, 0.20f, 1};
inline constexpr Color kBlue{0.28f, 0.55f, 0.85f, 1};

}  // namespace game::SceneUi

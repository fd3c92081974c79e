#pragma once
// Small builders that scene data uses to lay out interface objects.
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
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

}  // namespace game::SceneUi

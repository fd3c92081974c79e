#pragma once
// The pieces the specialised popup templates are built from: the common dialog body with
// a title, hints, menu buttons, a scrolling list, and the registration of a template.
#include <string>
#include <utility>

#include "engine/core/Registry.h"
#include "game/scenes/PopupTemplateData.h"
#include "game/ui/Popup.h"
#include "game/ui/SceneUi.h"

namespace game::PopupTemplateKit {

// Sets the label of a button (its first text).
void Label(Button* b, const char* text);

// The dialog body of a specialised popup: a title at the top instead of a message, and the
// labels of its buttons. Returns the panel that holds the fields.
Transform* Dialog(Popup* popup, Vector2 size, const std::string& title, const char* yes, const char* no,
                  const char* ok = "閉じる");

engine::Text* Hint(Transform* body, Vector2 pos, float width, const std::string& text, int size = 22);

Button* MenuButton(Transform* body, const char* name, float y, const char* label, Color color);

// A clipped, scrolling list on a soft background, anchored at the top of body; returns the
// content that the rows go under (a vertical layout).
RectTransform* ScrollList(Transform* body, const char* name, Vector2 pos, Vector2 size, float spacing);

using SceneUi::OnClick;

// Registers the template `name`: a stretched object with the popup component P, built by build.
template <class P, class Build> void Register(const char* name, Build build)
{
    ObjectTemplates::Register(name, [name, build](Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<RectTransform>()->Stretch();
        build(go->AddComponent<P>());
        return go;
    });
}

}  // namespace game::PopupTemplateKit

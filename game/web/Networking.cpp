#include "game/web/Networking.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/Common.h"
#include "game/web/NetworkManager.h"
#include "game/web/RealtimeLink.h"

namespace game {

void Networking::Show(const std::string& str)
{
    Networking* n = Instance();
    if (!n) return;
    n->AttachToCanvas();
    if (engine::Text* t = n->_showText.Get()) t->text = str;
    n->GetGameObject()->SetActive(true);
    n->_closeCount = -1;
    n->GetTransform()->SetAsLastSibling();
}

void Networking::Start()
{
    GetGameObject()->SetActive(false);
}

void Networking::Update()
{
    if (_closeCount == -1) {
        AttachToCanvas();
        if (!NetworkManager::IsBusy() && !RealtimeLink::IsBusy()) _closeCount = 1;
        return;
    }
    if (--_closeCount <= 0) GetGameObject()->SetActive(false);
}

void Networking::AttachToCanvas()
{
    if (_targetCanvas) return;
    engine::Canvas* canvas = nullptr;
    // The canvas named "Canvas" is preferred; otherwise another one found serves, unless it is the
    // debug console, in which case the search repeats on a later call.
    for (engine::Canvas* c : Engine::Current().FindObjectsOfType<engine::Canvas>())
        if (c->GetGameObject()->Name() == "Canvas") {
            canvas = c;
            break;
        }
    if (!canvas) canvas = Engine::Current().FindObjectOfType<engine::Canvas>();
    if (!canvas || canvas->GetGameObject()->Name() == "DebugConsole") return;  // try again next time
    _targetCanvas = canvas;
    Common::SetParent2D(GetTransform(), canvas->GetTransform(), false);
}

Networking* Networking::Create(Transform* parent)
{
    GameObject* go = GameObject::Create("Networking", parent);
    auto* rect = go->AddComponent<engine::RectTransform>();
    // Anchors across the bottom edge with a size delta of 0 by 64 give the parent's full width and
    // a height of 64.
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({0, 64});
    auto* band = go->AddComponent<engine::Image>();
    band->color = {0, 0, 0, 0.55f};
    // Lets touches reach the controls beneath.
    band->raycastTarget = false;
    GameObject* label = GameObject::Create("Text", go->GetTransform());
    label->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 30;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = engine::Color::White();
    return go->AddComponentWith<Networking>([&](Networking& n) { n._showText = text; });
}

}  // namespace game

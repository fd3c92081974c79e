// The debug tools' objects: the switch, the overlay canvas with the text overlay and the
// memory readout, the labels' parent and the gizmo drawer; one label and one label line.
#include "engine/core/Registry.h"
#include "game/debug/DebugConsole.h"
#include "game/debug/DebugManager.h"
#include "game/debug/DebugShowMemory.h"
#include "game/debug/DebugTools.h"
#include "game/debug/GizmoBoxes.h"
#include "game/scenes/DebugToolsData.h"
#include "game/ui/SceneUi.h"

namespace game {

namespace {

// Registers three templates for the debug tools and builds them on demand. The main one hangs
// everything below a single root that carries the keep-across-scenes flag: console, overlay canvas
// and gizmo drawer. The text and memory components get their labels as they are added, while the
// root's DebugTools gets its references last, once the children exist. The other two templates
// make a label and one line of text within a label.
GameObject* BuildDebugTools(Transform* parent)
{
    GameObject* root = GameObject::Create("DebugTools", parent);
    auto* tools = root->AddComponentWith<DebugTools>([](DebugTools& t) { t._dontDestroyOnLoad = true; });
    GameObject::Create("DebugConsole", root->GetTransform())->AddComponent<DebugConsole>();

    // Sort order 1000 is meant to keep the overlay above the game's own canvases, such as the
    // battle chat at 5.
    Canvas* canvas = SceneUi::CreateCanvas("DebugOverlay", 1000);
    GameObject* overlay = canvas->GetGameObject();
    overlay->GetTransform()->SetParent(root->GetTransform(), false);
    Transform* o = overlay->GetTransform();

    RectTransform* labels = SceneUi::CreateStretched("Labels", o);
    // Backdrop and text both start with height 0, and DebugManager holds both.
    Image* back = SceneUi::CreateImage("DebugTextBack", o, {0, 1}, {0, 0}, {320, 0}, {0, 0, 0, 0.5f});
    // No graphic on this overlay takes raycasts, or it would swallow touches meant for the UI
    // below.
    back->raycastTarget = false;
    engine::Text* text = SceneUi::CreateText("DebugText", back->GetTransform(), {0, 1}, {4, 0}, {316, 0}, "", 13,
                                             Color::White(), TextAnchor::UpperLeft);
    text->raycastTarget = false;
    overlay->AddComponentWith<DebugManager>([&](DebugManager& m) {
        m._label = text;
        m._background = back;
    });

    // Left of the middle: clear of the battle HUD along the top and of the stick below.
    Image* memBack = SceneUi::CreateImage("MemoryBack", o, {0, 0.5f}, {8, 40}, {300, 62}, {0, 0, 0, 0.5f});
    memBack->raycastTarget = false;
    engine::Text* mem = SceneUi::CreateText("Memory", memBack->GetTransform(), {0.5f, 0.5f}, {0, 0}, {288, 58}, "", 15,
                                            {0.7f, 1, 0.7f, 1}, TextAnchor::MiddleLeft);
    mem->raycastTarget = false;
    overlay->AddComponentWith<DebugShowMemory>([&](DebugShowMemory& m) { m._totalMemory = mem; });

    GameObject* gizmos = GameObject::Create("Gizmos", root->GetTransform());
    gizmos->AddComponent<GizmoBoxes>();

    tools->_overlay = overlay;
    tools->_labelRoot = labels->GetGameObject();
    tools->_gizmos = gizmos;
    return root;
}

// The pivot at the bottom middle makes the label stand on its position instead of being centred
// over it.
GameObject* BuildLabel(Transform* parent)
{
    RectTransform* rt = SceneUi::CreateRect("DebugObjectInfo", parent, {0, 0}, {0, 0}, {200, 15});
    rt->SetPivot({0.5f, 0});
    rt->GetGameObject()->AddComponent<DebugObjectInfo>();
    return rt->GetGameObject();
}

GameObject* BuildLabelLine(Transform* parent)
{
    engine::Text* t = SceneUi::CreateText("DebugObjectInfoText", parent, {0.5f, 1}, {0, 0}, {200, 15}, "", 12,
                                          Color::White(), TextAnchor::MiddleCenter);
    t->raycastTarget = false;
    // The outline keeps white text readable over bright ground.
    t->GetGameObject()->AddComponent<Outline>();
    return t->GetGameObject();
}

}  // namespace

void RegisterDebugTools()
{
    ObjectTemplates::Register("DebugTools", BuildDebugTools);
    ObjectTemplates::Register("DebugObjectInfo", BuildLabel);
    ObjectTemplates::Register("DebugObjectInfoText", BuildLabelLine);
}

}  // namespace game

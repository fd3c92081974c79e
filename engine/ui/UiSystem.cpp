#include "engine/ui/UiSystem.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Matrix4x4.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

// The first object from go upwards (inside its canvas) with a component of type H.
template <class H> GameObject* FindHandler(GameObject* go)
{
    // The nearest holder of H wins, so a press on a label inside a button finds the button. A null
    // go gives null.
    for (Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject* o = t->GetGameObject();
        for (auto& c : o->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
        if (o->GetComponent<Canvas>() && !t->Parent()) break;
    }
    return nullptr;
}

// Delivers to every enabled H on this one object and does not climb to parents; FindHandler has
// done that beforehand. A null, inactive or dying object gets nothing.
template <class H, class F> void Send(GameObject* go, F&& f)
{
    if (!go || go->IsDestroyPending() || !go->ActiveInHierarchy()) return;
    // Gathered before the first call, because a handler may add or remove components while the
    // list is walked. One destroyed by an earlier handler reads as null below and is skipped.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (auto& r : targets)
        if (Component* c = r.Get()) f(*dynamic_cast<H*>(c));
}

// The screen rectangle an element covers, pixels, bottom-left origin.
Rect ScreenRect(RectTransform& rt)
{
    // Corners 0 and 2 lie opposite each other; min and fabs keep the size positive when a negative
    // scale swaps them.
    Vector3 c[4];
    rt.GetWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y)};
}

// True means presses pass through the element: it or something above it has an active CanvasGroup
// with blocksRaycasts off. One such group is enough, and a group further in cannot turn hits back
// on.
bool GroupBlocks(Transform* t)
{
    for (; t; t = t->Parent())
        if (auto* g = t->GetGameObject()->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled() && !g->blocksRaycasts)
            return true;
    return false;
}

}  // namespace

UiSystem* UiSystem::Current()
{
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Get<UiSystem>() : nullptr;
}

// With no engine or interface yet the call does nothing; the first scan in Canvases finds such a
// canvas later.
void UiSystem::AddCanvas(Canvas* canvas)
{
    if (UiSystem* ui = Current()) ui->_canvases.emplace_back(canvas);
}

// Gives the canvases to walk, bottom first. It is const for its callers but tidies the mutable
// list as it goes.
std::vector<Canvas*> UiSystem::Canvases() const
{
    // A canvas may have registered itself and also turn up in this scan; listed twice, it would be
    // laid out and drawn twice.
    if (!_scanned) {
        _scanned = true;
        for (Canvas* c : Engine::Current().FindObjectsOfType<Canvas>())
            if (std::find(_canvases.begin(), _canvases.end(), c) == _canvases.end()) _canvases.emplace_back(c);
    }
    // Must come before the loop below, which uses ref.Get() without a null check.
    _canvases.erase(std::remove_if(_canvases.begin(), _canvases.end(), [](const Ref<Canvas>& c) { return !c; }),
                    _canvases.end());
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : _canvases) {
        Canvas* c = ref.Get();
        // Only a canvas that Canvas::Of names as its own is listed. Collect descends through the
        // whole tree, so listing a nested one as well would visit its graphics twice.
        if (c->IsActiveAndEnabled() && !c->IsDestroyPending() && !c->GetGameObject()->IsDestroyPending() &&
            Canvas::Of(c->GetTransform()) == c)
            out.push_back(c);
    }
    Camera* cam = Camera::Main();
    Vector3 eye = cam ? cam->GetTransform()->Position() : Vector3{};
    // World panels come first, farthest to nearest, and the others follow by rising sortingOrder:
    // panels at distances 10 and 4 with canvases of order 0 and 5 draw as 10, 4, 0, 5. Ties fall
    // back to the instance id, so equal canvases do not swap places between frames.
    std::stable_sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) {
        if (a->IsWorldSpace() != b->IsWorldSpace()) return a->IsWorldSpace();
        if (a->IsWorldSpace()) {
            float da = (a->GetTransform()->Position() - eye).SqrMagnitude();
            float db = (b->GetTransform()->Position() - eye).SqrMagnitude();
            if (da != db) return da > db;
        } else if (a->sortingOrder != b->sortingOrder) {
            return a->sortingOrder < b->sortingOrder;
        }
        return a->InstanceId() < b->InstanceId();
    });
    return out;
}

void UiSystem::LayoutAll()
{
    for (Canvas* c : Canvases()) c->UpdateLayout();
}

void UiSystem::Collect(std::vector<Graphic*>& out) const
{
    // Parents go before their children and siblings in list order, so a child draws over its
    // parent. An inactive object ends the walk for everything below it.
    std::function<void(Transform*)> walk = [&](Transform* t) {
        GameObject* go = t->GetGameObject();
        if (!go->ActiveInHierarchy() || go->IsDestroyPending()) return;
        for (auto& c : go->Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled()) out.push_back(g);
        for (Transform* child : t->Children()) walk(child);
    };
    for (Canvas* c : Canvases()) walk(c->GetTransform());
}

std::vector<Graphic*> UiSystem::DrawOrder() const
{
    std::vector<Graphic*> out;
    Collect(out);
    return out;
}

// Returns the first graphic from the top that passes every test; one that fails lets the search go
// on to what lies beneath it.
Graphic* UiSystem::Raycast(Vector2 screen) const
{
    std::vector<Graphic*> order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        // World panels take no hits here, as their corners are not in screen pixels.
        if (Canvas* c = Canvas::Of(g->GetTransform()); c && c->IsWorldSpace()) continue;
        RectTransform* rt = g->GetRectTransform();
        if (!rt || !rt->ContainsScreenPoint(screen)) continue;
        if (GroupBlocks(g->GetTransform())) continue;
        // Outside a clipping parent it is not there.
        bool clipped = false;
        // Starts at the parent: a mask clips what is below it, not its own graphic. BuildUi
        // follows the same rule, so what is cut away on screen cannot be pressed.
        for (Transform* t = g->GetTransform()->Parent(); t && !clipped; t = t->Parent())
            if (auto* m = t->GetGameObject()->GetComponent<RectMask2D>(); m && m->IsActiveAndEnabled())
                if (auto* mr = t->GetGameObject()->GetComponent<RectTransform>(); mr && !mr->ContainsScreenPoint(screen))
                    clipped = true;
        if (clipped) continue;
        return g;
    }
    return nullptr;
}

// The new owner is stored before the old field is deactivated, so code that runs during the
// deactivation already sees it. Null just clears the focus.
void UiSystem::SetFocus(InputField* field)
{
    InputField* old = _focus.Get();
    _focus = field;
    if (old && old != field && old->_focused) old->DeactivateInputField();
}

void UiSystem::PointerDown(int id, Vector2 pos)
{
    Pointer p;
    p.data.pointerId = id;
    p.data.position = p.data.pressPosition = pos;
    Graphic* hit = Raycast(pos);
    GameObject* go = hit ? hit->GetGameObject() : nullptr;
    // A press outside the focused input ends its editing.
    if (InputField* f = _focus.Get(); f && (!go || FindHandler<IPointerClickHandler>(go) != f->GetGameObject()))
        f->DeactivateInputField();
    GameObject* press = FindHandler<IPointerDownHandler>(go);
    GameObject* click = FindHandler<IPointerClickHandler>(go);
    // An object that only takes clicks still counts as pressed: handlers see it as pointerPress,
    // and it is the one told of the release.
    if (!press) press = click;
    p.press = press;
    p.click = click;
    p.drag = FindHandler<IDragHandler>(go);
    p.data.pointerPress = press;
    // Stored before the handlers run, since they are handed the data inside the map. A second
    // press with the same id replaces the first.
    _pointers[id] = p;
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(_pointers[id].data); });
}

void UiSystem::PointerMove(int id, Vector2 pos)
{
    auto it = _pointers.find(id);
    // Moves of a pointer that is not pressed are ignored, so there is no hovering.
    if (it == _pointers.end()) return;
    Pointer& p = it->second;
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    if (p.data.delta == Vector2{}) return;
    GameObject* drag = p.drag.Get();
    // Measured from where the press began, not from the last event, so slow moves add up: with a
    // threshold of 5, three steps of 2 pixels start the drag on the third.
    if (!p.dragging && drag && (pos - p.data.pressPosition).Magnitude() >= dragThreshold) {
        p.dragging = true;
        p.data.dragging = true;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
        // A drag taken by a parent (a scroll list) cancels the press of a button inside it.
        if (GameObject* press = p.press.Get(); press && press != drag) {
            // The button is released at once, and clearing both targets keeps PointerUp from
            // sending it a second release or a click.
            Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
            p.press = nullptr;
            p.click = nullptr;
        }
    }
    // The move that starts a drag also delivers its first OnDrag. The target is read again because
    // OnBeginDrag may have destroyed it.
    if (p.dragging) Send<IDragHandler>(p.drag.Get(), [&](IDragHandler& h) { h.OnDrag(p.data); });
}

void UiSystem::PointerUp(int id, Vector2 pos)
{
    auto it = _pointers.find(id);
    if (it == _pointers.end()) return;
    // Copied and erased before any handler runs, so a handler that presses the same id again
    // starts a fresh entry that is not wiped afterwards.
    Pointer p = it->second;
    _pointers.erase(it);
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    Send<IPointerUpHandler>(p.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    // A click needs press and release to resolve to the same click handler, with no drag between
    // them. Pressing a button's label and releasing on its icon counts. The hit test runs after
    // OnPointerUp and so sees what those handlers changed.
    Graphic* hit = Raycast(pos);
    GameObject* over = hit ? FindHandler<IPointerClickHandler>(hit->GetGameObject()) : nullptr;
    if (GameObject* click = p.click.Get(); click && click == over && !p.dragging)
        Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    if (p.dragging) Send<IEndDragHandler>(p.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
}

void UiSystem::BeginFrame()
{
    LayoutAll();
    if (InputSystem* input = Input::System()) {
        for (const InputEvent& e : input->PointerEvents()) {
            switch (e.kind) {
            case InputEvent::Kind::PointerDown: PointerDown(e.fingerId, e.position); break;
            case InputEvent::Kind::PointerMove: PointerMove(e.fingerId, e.position); break;
            case InputEvent::Kind::PointerUp: PointerUp(e.fingerId, e.position); break;
            default: break;
            }
        }
        InputField* f = _focus.Get();
        const bool hadFocus = f && f->_focused;
        if (hadFocus) EditFocused(input->TextEvents());
        // Typing is on while a field has the focus, however the focus was lost.
        f = _focus.Get();
        const bool typing = f && f->_focused && f->IsActiveAndEnabled();
        if (typing != input->TextInputActive() || (typing && f != _typingInto.Get())) {
            auto* rt = typing ? f->GetGameObject()->GetComponent<RectTransform>() : nullptr;
            input->SetTextInput(typing, rt ? ScreenRect(*rt) : Rect{});
        }
        _typingInto = typing ? f : nullptr;
        // A key that edited a field, or that came while one had the focus, moves nothing else.
        input->SetKeysTakenByText(hadFocus || typing);
    }
}

void UiSystem::EditFocused(const std::vector<InputEvent>& events)
{
    const InputSystem* input = Input::System();
    for (const InputEvent& e : events) {
        // The focus may move (Tab, a submit handler) or end: the rest goes where it is now.
        InputField* field = _focus.Get();
        if (!field || !field->_focused) return;
        switch (e.kind) {
        case InputEvent::Kind::Text: field->Type(e.text); break;
        case InputEvent::Kind::Composition: field->SetComposition(e.text); break;
        case InputEvent::Kind::KeyDown:
            // While an input method composes, the keys are its own.
            if (!field->Composition().empty()) break;
            switch (e.key) {
            case KeyCode::Backspace: field->Backspace(); break;
            case KeyCode::Delete: field->Delete(); break;
            case KeyCode::LeftArrow: field->MoveCaret(-1); break;
            case KeyCode::RightArrow: field->MoveCaret(1); break;
            case KeyCode::Home: field->MoveCaretToStart(); break;
            case KeyCode::End: field->MoveCaretToEnd(); break;
            case KeyCode::Escape: field->DeactivateInputField(); break;
            case KeyCode::Tab: {
                const bool back = input && (input->GetKey(KeyCode::LeftShift) || input->GetKey(KeyCode::RightShift));
                if (InputField* next = NextField(field, back ? -1 : 1)) next->ActivateInputField();
                break;
            }
            case KeyCode::Return:
                if (!e.repeat) field->Submit();
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
}

InputField* UiSystem::NextField(InputField* from, int step) const
{
    // The fields a tap could reach now (not covered by a popup), in reading order.
    std::vector<std::pair<Rect, InputField*>> fields;
    for (InputField* f : Engine::Current().FindObjectsOfType<InputField>()) {
        auto* rt = f->GetGameObject()->GetComponent<RectTransform>();
        if (!f->interactable || !f->IsActiveAndEnabled() || !rt) continue;
        const Rect r = ScreenRect(*rt);
        Graphic* hit = Raycast({r.x + r.width / 2, r.y + r.height / 2});
        if (hit && FindHandler<IPointerClickHandler>(hit->GetGameObject()) == f->GetGameObject()) fields.push_back({r, f});
    }
    if (fields.empty()) return nullptr;
    std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
        const float ta = a.first.y + a.first.height, tb = b.first.y + b.first.height;
        return ta != tb ? ta > tb : a.first.x < b.first.x;
    });
    const int n = static_cast<int>(fields.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (fields[i].second == from) at = i;
    if (at < 0) return fields[step > 0 ? 0 : n - 1].second;
    return fields[((at + step) % n + n) % n].second;
}

void UiSystem::BuildUi(UiDrawList& out)
{
    // Before any text is laid out: nothing drawn yet points at the glyphs this may drop.
    Font::BeginFrame();
    LayoutAll();
    std::vector<Graphic*> order = DrawOrder();
    std::vector<VertexHelper> pages;
    size_t batchesBefore = out.Batches().size();
    Camera* cam = Camera::Main();
    std::vector<Vector3> projected;
    for (Graphic* g : order) {
        RectTransform* rt = g->GetRectTransform();
        if (!rt) continue;
        Canvas* canvas = Canvas::Of(g->GetTransform());
        const bool world = canvas && canvas->IsWorldSpace();
        if (world && !cam) continue;
        for (VertexHelper& vh : pages) vh.Clear();
        g->PopulatePages(pages);
        bool any = false;
        for (VertexHelper& vh : pages) {
            for (auto& c : g->GetGameObject()->Components())
                if (auto* fx = dynamic_cast<BaseMeshEffect*>(c.get()); fx && fx->IsActiveAndEnabled()) fx->ModifyMesh(vh);
            any = any || !vh.indices.empty();
        }
        if (!any) continue;

        // Alpha of the canvas groups above, and the clip of the masks above.
        float alpha = 1;
        bool clip = false;
        Rect clipRect;
        for (Transform* t = g->GetTransform(); t; t = t->Parent()) {
            GameObject* o = t->GetGameObject();
            if (auto* grp = o->GetComponent<CanvasGroup>(); grp && grp->IsActiveAndEnabled()) alpha *= grp->alpha;
            if (t != g->GetTransform())
                if (auto* m = o->GetComponent<RectMask2D>(); m && m->IsActiveAndEnabled())
                    if (auto* mr = o->GetComponent<RectTransform>()) {
                        Rect r = ScreenRect(*mr);
                        if (!clip) {
                            clip = true;
                            clipRect = r;
                        } else {
                            float x0 = std::max(clipRect.x, r.x), y0 = std::max(clipRect.y, r.y);
                            float x1 = std::min(clipRect.x + clipRect.width, r.x + r.width);
                            float y1 = std::min(clipRect.y + clipRect.height, r.y + r.height);
                            clipRect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
                        }
                    }
        }
        if (alpha <= 0.001f) continue;
        Transform* t = g->GetTransform();
        Matrix4x4 m = Matrix4x4::TRS(t->Position(), t->Rotation(), t->LossyScale());
        if (world) clip = false;
        Color tint = g->stateTint;
        // Invisible touch areas are large; blending nothing still costs their pixels.
        const float shownAlpha = tint.a * alpha;
        for (const VertexHelper& vh : pages) {
            if (vh.indices.empty()) continue;
            if (world) {
                // Through the camera onto the screen; a panel reaching behind the camera is not drawn.
                projected.clear();
                bool behind = false;
                for (const UIVertex& v : vh.vertices) {
                    Vector3 s = cam->WorldToScreenPoint(m.MultiplyPoint3x4(v.position));
                    behind = behind || s.z < cam->nearClip;
                    projected.push_back(s);
                }
                if (behind) break;
            }
            if (std::none_of(vh.vertices.begin(), vh.vertices.end(),
                             [&](const UIVertex& v) { return v.color.a * shownAlpha >= 0.5f / 255; }))
                continue;
            uint32_t base = out.Begin(vh.texture ? vh.texture : g->MainTexture(), clip, clipRect);
            for (size_t i = 0; i < vh.vertices.size(); ++i) {
                const UIVertex& v = vh.vertices[i];
                Vector3 p = world ? projected[i] : m.MultiplyPoint3x4(v.position);
                Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a * alpha};
                out.AddVertex(p.x, p.y, v.uv.x, v.uv.y, PackColor(c));
            }
            for (uint32_t i : vh.indices) out.AddIndex(base + i);
        }
    }
    _lastBatches = static_cast<int>(out.Batches().size() - batchesBefore);
}

}  // namespace engine

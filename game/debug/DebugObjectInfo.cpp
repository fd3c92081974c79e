/*
 * Keeps text lines keyed by name and moves them with a target. AddText finds or makes the line for
 * a name, and Update projects the most recent target onto the screen and places the whole label
 * there.
 */
#include "game/debug/DebugObjectInfo.h"

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace game {

void DebugObjectInfo::AddText(GameObject* target, const std::string& paramName, const std::string& param,
                              const std::string& color)
{
    if (_textPrefab.empty() || !ObjectTemplates::Exists(_textPrefab)) return;
    _target = target;
    // The line's own text serves as its key, so a search for "pos : " also matches a line named
    // "oldpos"; names should not end in one another.
    const std::string key = paramName + " : ";
    engine::Text* line = nullptr;
    for (auto& t : _listText)
        if (t && t->text.find(key) != std::string::npos) line = t.Get();
    if (!line) {
        GameObject* go = ObjectTemplates::Instantiate(_textPrefab, GetTransform());
        line = go ? go->GetComponentInChildren<engine::Text>(true) : nullptr;
        if (!line) return;
        go->SetActive(true);
        // One line under the other, from the top.
        if (auto* rt = go->GetComponent<RectTransform>())
            rt->SetAnchoredPosition({0, -rt->SizeDelta().y * static_cast<float>(_listText.size())});
        // Added after placing, so size() above was the number of earlier lines: the first sits at
        // 0, the second one line height lower.
        _listText.emplace_back(line);
    }
    line->text = "<color=" + color + ">" + key + param + "</color>";
}

void DebugObjectInfo::Update()
{
    auto* rt = GetComponent<RectTransform>();
    GameObject* target = _target.Get();
    Camera* cam = Camera::Main();
    if (!rt || !target || !cam) return;
    Vector3 s = cam->WorldToScreenPoint(target->GetTransform()->Position());
    GetTransform()->SetPosition({s.x, s.y, 0});
    // Behind the camera there is nothing to follow.
    for (auto& t : _listText)
        if (t) t->SetEnabled(s.z > cam->nearClip);
}

}  // namespace game

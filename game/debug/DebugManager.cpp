/*
 * Gathers debug lines and draws them as one block, and sets the game's time scale from a key.
 * AddDebugString appends until OnGUI raises _disped; the next line added then clears the old list,
 * so the last text stays up until something new arrives.
 */
#include "game/debug/DebugManager.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {
constexpr float kLabelWidth = 320;
constexpr float kLineHeight = 16;
}  // namespace

void DebugManager::Awake()
{
    SingletonMonoBehaviour::Awake();
    _dispString.reserve(t_maxStringLength);
}

void DebugManager::AddDebugString(const std::string& debugString)
{
    DebugManager* m = Instance();
    // Switched off it draws nothing, so it keeps nothing either.
    if (!m || !m->IsActiveAndEnabled()) return;
    if (m->_disped) {
        m->_dispString.clear();
        m->_debugStringCount = 0;
        m->_disped = false;
    }
    m->_dispString += debugString;
    m->_dispString += "\n";
    ++m->_debugStringCount;
}

void DebugManager::Update()
{
    // Written on every update, so a time scale set elsewhere does not last while this component
    // runs.
    Engine::Current().GetTime().timeScale = Input::GetKey(KeyCode::LeftControl) ? 0.1f : 1.0f;
}

void DebugManager::OnGUI()
{
    // Counts added strings, not line breaks: three strings give 48 units, even if one holds a
    // break of its own.
    const float height = kLineHeight * static_cast<float>(_debugStringCount);
    if (engine::Text* t = _label.Get()) {
        t->supportRichText = false;
        t->text = _dispString;
        if (auto* rt = t->GetRectTransform()) rt->SetSizeDelta({kLabelWidth, height});
    }
    if (Image* bg = _background.Get()) {
        bg->color = {0, 0, 0, 0.5f};
        bg->SetEnabled(_debugStringCount > 0);
        if (auto* rt = bg->GetRectTransform()) rt->SetSizeDelta({kLabelWidth, height});
    }
    _disped = true;
}

void DebugManager::OnDisable()
{
    // The slow motion ends with the overlay.
    if (Engine* e = Engine::CurrentOrNull()) e->GetTime().timeScale = 1;
}

}  // namespace game

/*
 * Feeds queued texts to one banner through a two-state machine. AddNotification only appends to
 * the queue; Update leaves Idle when a text waits, and in Show step 0 puts up one text while the
 * next step times it. A waiting text then sends Show back to step 0, and an empty queue closes the
 * banner and returns to Idle.
 */
#include "game/hud/IngameNotification.h"

namespace game {

void IngameNotification::AddNotification(const std::string& notification)
{
    if (IngameNotification* banner = Instance()) banner->_listNotificationStr.push_back(notification);
}

void IngameNotification::Update()
{
    switch (_state.CurrentState()) {
    case eState::Idle:
        if (!_listNotificationStr.empty()) _state.ChangeState(eState::Show);
        break;
    case eState::Show:
        if (_state.CurrentStep() == 0) {
            ShowNext();
            _state.NextStep();
            break;
        }
        _state.UpdateStepTimer(-1);
        if (!_listNotificationStr.empty() && _state.StepTimer() > t_minShowTime) {
            _state.ChangeStep(0);
        } else if (_listNotificationStr.empty() && _state.StepTimer() > t_lastShowTime) {
            Play(t_animClose);
            _state.ChangeState(eState::Idle);
        }
        break;
    }
}

void IngameNotification::ShowNext()
{
    // Needs a non-empty queue, which Update has checked before it comes to step 0. The text is
    // moved out first because pop_front destroys the element.
    std::string text = std::move(_listNotificationStr.front());
    _listNotificationStr.pop_front();
    if (_showText) {
        _showText->text = std::move(text);
        // Off and on again, so that the text's own effects start over.
        GameObject* go = _showText->GetGameObject();
        go->SetActive(false);
        go->SetActive(true);
        // Measured after the new text is set, so that the background fits this text and not the
        // one before.
        if (_textBase) _textBase->SetSizeDelta({_showText->PreferredWidth() + 32, _showText->PreferredHeight() + 16});
    }
    Play(t_animOpen);
}

void IngameNotification::Play(const char* clip)
{
    if (!_animation) return;
    // From the start even when the same clip still runs.
    _animation->Stop();
    _animation->Play(clip);
}

}  // namespace game

#pragma once
// The banner that tells the local player short news one after another (pickups, the safe
// zone, own kills): each text stays at least 1 s while others wait, the last one 4 s.
#include <deque>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/foundation/StateMachine.h"

namespace game {

class IngameNotification : public SingletonMonoBehaviour<IngameNotification> {
public:
    enum class eState { Idle = 0, Show = 1 };

    static constexpr const char* t_animOpen = "NotificationOpen";
    static constexpr const char* t_animClose = "NotificationClose";
    static constexpr float t_minShowTime = 1.0f;
    static constexpr float t_lastShowTime = 4.0f;

    Ref<Animation> _animation;
    Ref<engine::Text> _showText;
    Ref<RectTransform> _textBase;
    std::deque<std::string> _listNotificationStr;
    StateMachine<eState> _state;

    static void AddNotification(const std::string& notification);

    void Update() override;

private:
    void ShowNext();
    void Play(const char* clip);
};

}  // namespace game

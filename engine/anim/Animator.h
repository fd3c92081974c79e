#pragma once
// A state machine of clips: each state plays one clip at a speed and has a length.
// Play enters a state at once; CrossFade blends from what is showing into a state over a
// time. The current state is the one entered or faded to last; a cross-fade to the
// current state restarts it from its start (the old run fades out under the new one).
// One layer (0); other layer numbers are refused. The pose is applied in LateUpdate.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;          // empty: no state
    float length = 0;          // seconds one run of the state takes
    float normalizedTime = 0;  // runs so far: 0.5 halfway through the first, 2.25 into the third
    bool loop = false;
    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
public:
    // A state named after its clip, or given a name; adding a known name replaces the state.
    void AddState(ClipRef clip, float stateSpeed = 1);
    void AddState(std::string name, ClipRef clip, float stateSpeed = 1);
    void AddState(std::string name, AnimationClip clip, float stateSpeed = 1);
    bool HasState(std::string_view name) const { return FindState(name) >= 0; }

    // Entered by Start when nothing has been played yet; empty: none.
    std::string defaultState;
    float speed = 1;

    // False for an unknown state or layer (nothing changes).
    bool Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    // The duration is a fraction of the length of the state faded from; with no state
    // showing, or a duration of 0, it is a Play.
    bool CrossFade(std::string_view state, float normalizedTransitionDuration, int layer = 0,
                   float normalizedTimeOffset = 0);
    bool CrossFadeInFixedTime(std::string_view state, float seconds, int layer = 0, float normalizedTimeOffset = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Advances by dt seconds and applies the pose (LateUpdate does it with the frame delta).
    void Advance(float dt);

    void Start() override;
    void LateUpdate() override;

private:
    struct StateDef {
        std::string name;
        ClipRef clip;
        float speed;
    };
    struct Run {
        int state;
        float clipTime = 0;  // seconds into the clip
        float weight = 1;
        float fadeRate = 0;  // weight change per second; negative: fading out
    };
    int FindState(std::string_view name) const;
    float StateLength(const StateDef& s) const;
    void ApplyPose();

    std::vector<StateDef> _states;
    std::vector<Run> _runs;  // the last is the current state
};

}  // namespace engine

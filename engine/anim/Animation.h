#pragma once
// Plays named clips on its object and the objects below it. Play starts one clip from its
// start and stops the others; CrossFade fades one in over a time while the others fade out.
// The pose is applied after every Update and coroutine step of a frame (in LateUpdate), and
// at once when a clip is started, so its first pose shows in the frame it was started.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class Animation : public Component {
public:
    // Clips are known by their names; adding a clip of a known name replaces it.
    void AddClip(ClipRef clip);
    void AddClip(AnimationClip clip) { AddClip(std::make_shared<const AnimationClip>(std::move(clip))); }
    const AnimationClip* GetClip(std::string_view name) const;
    int ClipCount() const { return static_cast<int>(_clips.size()); }

    // The clip Play() starts (the first clip added unless set), and whether Start plays it.
    std::string defaultClip;
    bool playAutomatically = false;
    // Overrides every clip's own wrap mode unless Default.
    WrapMode wrapMode = WrapMode::Default;

    // False for an unknown name (nothing changes). Play stops the other clips; a clip that is
    // already playing goes on from where it is (Stop first to rewind it). CrossFade starts a
    // stopped clip from its start and leaves a playing one where it is.
    bool Play();
    bool Play(std::string_view name);
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);

    bool IsPlaying() const { return !_states.empty(); }
    bool IsPlaying(std::string_view name) const;
    // Seconds; 0 for an unknown clip.
    float ClipLength(std::string_view name) const;
    // Seconds the clip has played, or -1 when it is not playing.
    float StateTime(std::string_view name) const;

    // Advances every playing clip by dt seconds and applies the pose (LateUpdate does it
    // with the frame delta).
    void Advance(float dt);

    void Start() override;
    void LateUpdate() override;

private:
    struct State {
        ClipRef clip;
        float time = 0;
        float weight = 1;
        float fadeRate = 0;  // weight change per second; negative: fading out
    };
    WrapMode WrapOf(const AnimationClip& clip) const;
    State* FindState(std::string_view name);
    const State* FindState(std::string_view name) const;
    void ApplyPose();

    std::vector<ClipRef> _clips;
    std::vector<State> _states;
};

}  // namespace engine

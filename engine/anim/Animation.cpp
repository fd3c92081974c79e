/*
 * Keeps a list of known clips and a list of playing states, and turns the states into a pose. Play
 * and CrossFade look a clip up by name, edit the states and apply the pose straight away; Advance
 * then moves each state's time and weight on, applies the pose and drops the states that have
 * ended. A state's time is raw elapsed seconds, folded into clip time only when a pose is built.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void Animation::AddClip(ClipRef clip)
{
    if (!clip) return;
    // Playing states hold their own reference, so a clip replaced here stays alive for a state
    // that still uses it.
    for (auto& c : _clips)
        if (c->Name() == clip->Name()) {
            c = std::move(clip);
            return;
        }
    if (defaultClip.empty()) defaultClip = clip->Name();
    _clips.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(std::string_view name) const
{
    for (auto& c : _clips)
        if (c->Name() == name) return c.get();
    return nullptr;
}

WrapMode Animation::WrapOf(const AnimationClip& clip) const
{
    return wrapMode == WrapMode::Default ? clip.Wrap() : wrapMode;
}

Animation::State* Animation::FindState(std::string_view name)
{
    for (auto& s : _states)
        if (s.clip->Name() == name) return &s;
    return nullptr;
}

const Animation::State* Animation::FindState(std::string_view name) const
{
    return const_cast<Animation*>(this)->FindState(name);
}

bool Animation::Play() { return Play(defaultClip); }

bool Animation::Play(std::string_view name)
{
    ClipRef clip;
    for (auto& c : _clips)
        if (c->Name() == name) clip = c;
    if (!clip) return false;
    // Copied out before assign discards the old states, so a clip already playing keeps its time
    // and loses only its fade.
    State kept;
    if (State* s = FindState(name)) kept = *s;
    else kept.clip = clip;
    kept.weight = 1;
    kept.fadeRate = 0;
    _states.assign(1, kept);
    ApplyPose();
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength)
{
    if (fadeLength <= 0 || _states.empty()) return Play(name);
    ClipRef clip;
    for (auto& c : _clips)
        if (c->Name() == name) clip = c;
    if (!clip) return false;
    // The rate scales with the current weight, so clips of different weights reach zero together:
    // weight 0.5 over 0.25 s gives -2 per second.
    for (auto& s : _states)
        if (s.clip->Name() != name) s.fadeRate = -s.weight / fadeLength;
    State* in = FindState(name);
    if (!in) {
        _states.push_back(State{clip, 0, 0, 0});
        in = &_states.back();
    }
    in->fadeRate = (1 - in->weight) / fadeLength;
    ApplyPose();
    return true;
}

void Animation::Stop() { _states.clear(); }

void Animation::Stop(std::string_view name)
{
    std::erase_if(_states, [&](const State& s) { return s.clip->Name() == name; });
}

bool Animation::IsPlaying(std::string_view name) const { return FindState(name) != nullptr; }

float Animation::ClipLength(std::string_view name) const
{
    const AnimationClip* clip = GetClip(name);
    return clip ? clip->Length() : 0;
}

float Animation::StateTime(std::string_view name) const
{
    const State* s = FindState(name);
    return s ? s->time : -1;
}

void Animation::ApplyPose()
{
    std::vector<ClipBlend> blends;
    blends.reserve(_states.size());
    for (auto& s : _states) blends.push_back({s.clip.get(), s.clip->WrapTime(s.time, WrapOf(*s.clip)), s.weight});
    ApplyBlend(*GetGameObject(), blends);
}

void Animation::Advance(float dt)
{
    if (_states.empty()) return;
    for (auto& s : _states) {
        s.time += dt;
        if (s.fadeRate != 0) {
            s.weight = std::clamp(s.weight + s.fadeRate * dt, 0.0f, 1.0f);
            // A finished fade-in turns steady; a fade-out keeps its negative rate, which the
            // removal below tests for.
            if (s.fadeRate > 0 && s.weight >= 1) s.fadeRate = 0;
        }
    }
    // A clip that ran out still shows its last pose in this frame, then stops.
    ApplyPose();
    // Testing the rate as well as the weight spares a clip that is fading in from 0. By time, only
    // Once ends a state.
    std::erase_if(_states, [&](const State& s) {
        return (s.fadeRate < 0 && s.weight <= 0) ||
               (WrapOf(*s.clip) == WrapMode::Once && s.time >= s.clip->Length());
    });
}

void Animation::Start()
{
    if (playAutomatically) Play();
}

void Animation::LateUpdate() { Advance(Time::DeltaTime()); }

}  // namespace engine

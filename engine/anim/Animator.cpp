/*
 * Plays clips by keeping a list of runs, each with its own clip time and weight. Play replaces the
 * list, a cross-fade adds to it, and Advance moves times and weights and removes what has faded
 * out; all three then blend the list onto the object through ApplyPose. A run refers to its state
 * by index into _states, so an index must keep meaning the same state while runs exist.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void Animator::AddState(ClipRef clip, float stateSpeed)
{
    if (!clip) return;
    // The name is copied out first because the clip is moved away in the next call.
    std::string name = clip->Name();
    AddState(std::move(name), std::move(clip), stateSpeed);
}

void Animator::AddState(std::string name, AnimationClip clip, float stateSpeed)
{
    AddState(std::move(name), std::make_shared<const AnimationClip>(std::move(clip)), stateSpeed);
}

void Animator::AddState(std::string name, ClipRef clip, float stateSpeed)
{
    if (!clip || name.empty()) return;
    int i = FindState(name);
    // Replacing in place keeps the index valid, so a run already in this state carries on with the
    // new clip and speed.
    if (i >= 0) _states[i] = {std::move(name), std::move(clip), stateSpeed};
    else _states.push_back({std::move(name), std::move(clip), stateSpeed});
}

int Animator::FindState(std::string_view name) const
{
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::StateLength(const StateDef& s) const
{
    // The sign is dropped, so a state played backwards has a positive length too: a 2 second clip
    // at state speed -2 and animator speed 2 takes 0.5 s. A rate of 0 gives length 0 instead of a
    // division by zero.
    float rate = std::fabs(s.speed * speed);
    return rate > 0 ? s.clip->Length() / rate : 0;
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime)
{
    int i = FindState(state);
    if (layer != 0 || i < 0) return false;
    _runs.assign(1, Run{i, normalizedTime * _states[i].clip->Length(), 1, 0});
    ApplyPose();
    return true;
}

bool Animator::CrossFade(std::string_view state, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset)
{
    // Fading 0.25 of a 2 second state takes 0.5 s. A state of length 0 gives 0 seconds, which ends
    // up as a Play.
    float seconds = _runs.empty() ? 0 : normalizedTransitionDuration * StateLength(_states[_runs.back().state]);
    return CrossFadeInFixedTime(state, seconds, layer, normalizedTimeOffset);
}

bool Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedTimeOffset)
{
    int i = FindState(state);
    if (layer != 0 || i < 0) return false;
    if (_runs.empty() || !(seconds > 0)) return Play(state, layer, normalizedTimeOffset);
    // Older runs fall from the weight they have now, so a fade begun during another does not jump.
    // Over 0.5 s a weight of 1 gets rate -2 and 0.4 gets -0.8, both reaching 0 as the new run
    // reaches 1.
    for (auto& r : _runs) r.fadeRate = -r.weight / seconds;
    _runs.push_back(Run{i, normalizedTimeOffset * _states[i].clip->Length(), 0, 1 / seconds});
    ApplyPose();
    return true;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    AnimatorStateInfo info;
    if (layer != 0 || _runs.empty()) return info;
    const Run& r = _runs.back();
    const StateDef& s = _states[r.state];
    info.name = s.name;
    info.length = StateLength(s);
    float clipLength = s.clip->Length();
    // clipTime is not wrapped, so the quotient counts whole runs as well. A clip without length
    // reports 1, as if finished.
    info.normalizedTime = clipLength > 0 ? r.clipTime / clipLength : 1;
    info.loop = s.clip->Wrap() == WrapMode::Loop || s.clip->Wrap() == WrapMode::PingPong;
    return info;
}

bool Animator::IsInTransition(int layer) const { return layer == 0 && _runs.size() > 1; }

void Animator::ApplyPose()
{
    std::vector<ClipBlend> blends;
    blends.reserve(_runs.size());
    for (auto& r : _runs) {
        const AnimationClip& clip = *_states[r.state].clip;
        // A state that is not looping holds its last pose once it has run.
        WrapMode wrap = clip.Wrap() == WrapMode::Once ? WrapMode::ClampForever : clip.Wrap();
        blends.push_back({&clip, clip.WrapTime(r.clipTime, wrap), r.weight});
    }
    ApplyBlend(*GetGameObject(), blends);
}

void Animator::Advance(float dt)
{
    if (_runs.empty()) return;
    for (auto& r : _runs) {
        r.clipTime += dt * speed * _states[r.state].speed;
        if (r.fadeRate != 0) {
            r.weight = std::clamp(r.weight + r.fadeRate * dt, 0.0f, 1.0f);
            if (r.fadeRate > 0 && r.weight >= 1) r.fadeRate = 0;
        }
    }
    // The current run is never dropped; the others go once faded out.
    Run current = _runs.back();
    // A fade just begun has weight 0, and a step with dt 0 would erase it with the others; taking
    // it out first also keeps it last.
    _runs.pop_back();
    std::erase_if(_runs, [](const Run& r) { return r.weight <= 0; });
    _runs.push_back(current);
    if (_runs.size() == 1 || current.weight >= 1) {
        _runs.assign(1, current);
        _runs.back().weight = 1;
        _runs.back().fadeRate = 0;
    }
    ApplyPose();
}

void Animator::Start()
{
    if (_runs.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::LateUpdate() { Advance(Time::DeltaTime()); }

}  // namespace engine

#pragma once
// A named clip of keyed tracks. A track addresses an object by its path below the animated
// object ("" is the object itself, "Panel/Title" a grandchild) and one property: local
// position, local rotation (Euler degrees, so a key of 360 turns once), local scale or
// colour. Keys are interpolated from each key to the next by that key's mode.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

enum class WrapMode {
    Default,       // on an Animation: use the clip's own mode
    Once,          // plays to the end and stops there
    Loop,          // repeats from the start
    PingPong,      // forwards, backwards, forwards...
    ClampForever,  // plays to the end and holds the last pose, still playing
};

enum class AnimProperty { LocalPosition, LocalEulerAngles, LocalScale, Color };

enum class KeyInterp {
    Linear,  // straight to the next key
    Smooth,  // eases out of this key and into the next
    Step,    // holds this value until the next key
};

struct AnimKey {
    float time = 0;
    std::array<float, 4> value{};
    KeyInterp interp = KeyInterp::Linear;
};

struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::LocalPosition;
    std::vector<AnimKey> keys;  // sorted by time

    // The value at clip time t; before the first key the first, after the last the last.
    std::array<float, 4> Sample(float t) const;
    int Components() const { return property == AnimProperty::Color ? 4 : 3; }
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name, WrapMode wrap = WrapMode::Once);

    const std::string& Name() const { return _name; }
    WrapMode Wrap() const { return _wrap; }
    void SetWrap(WrapMode wrap) { _wrap = wrap; }
    // Seconds; the last key's time unless set longer.
    float Length() const { return _length; }
    void SetLength(float seconds);

    struct Vec3Key {
        float time;
        Vector3 value;
        KeyInterp interp = KeyInterp::Linear;
    };
    struct ColorKey {
        float time;
        engine::Color value;
        KeyInterp interp = KeyInterp::Linear;
    };
    AnimationClip& Position(std::string path, std::vector<Vec3Key> keys);
    AnimationClip& EulerAngles(std::string path, std::vector<Vec3Key> keys);
    AnimationClip& Scale(std::string path, std::vector<Vec3Key> keys);
    AnimationClip& Colour(std::string path, std::vector<ColorKey> keys);
    AnimationClip& AddTrack(AnimTrack track);

    const std::vector<AnimTrack>& Tracks() const { return _tracks; }

    // Clip time for a state that has run `elapsed` seconds under wrap mode `wrap`
    // (Default: the clip's own).
    float WrapTime(float elapsed, WrapMode wrap = WrapMode::Default) const;
    // Applies the pose at clip time t to root and the objects below it.
    void SampleAt(GameObject& root, float t) const;

private:
    std::string _name;
    WrapMode _wrap;
    float _length = 0;
    std::vector<AnimTrack> _tracks;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

// One clip's contribution to a blended pose.
struct ClipBlend {
    const AnimationClip* clip;
    float clipTime;
    float weight;
};

// Applies the weighted blend of several clips: per property, the weighted mean of the clips
// that key it (rotations blended as rotations). Properties no clip keys are left alone.
void ApplyBlend(GameObject& root, std::span<const ClipBlend> blends);

}  // namespace engine

/*
 * Builds clips out of keyed tracks, samples them at a given time and writes the results to
 * transforms and colour targets. The typed builders convert their keys to four floats and go
 * through AddTrack, which checks and sorts them; Sample relies on that order. SampleAt poses a
 * single clip directly, while ApplyBlend first gathers weighted samples per path and property,
 * then writes each result. Paths are resolved anew for each pose, and a track whose object is not
 * found is skipped.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/ColorTarget.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Walks the path one segment at a time: "Panel/Title" looks for "Panel" below root, then "Title"
// below that. An empty path gives root itself, empty segments are skipped, and the walk ends with
// null as soon as a segment is not found.
Transform* Resolve(GameObject& root, const std::string& path)
{
    Transform* t = root.GetTransform();
    size_t start = 0;
    while (t && start < path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) t = t->Find(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return t;
}

// Takes the first component that implements ColorTarget, passing over those waiting to be
// destroyed. With none, Apply leaves the colour alone.
ColorTarget* FindColorTarget(GameObject& go)
{
    for (auto& c : go.Components())
        if (!c->IsDestroyPending())
            if (auto* target = dynamic_cast<ColorTarget*>(c.get())) return target;
    return nullptr;
}

void Apply(Transform* t, AnimProperty property, const std::array<float, 4>& v)
{
    switch (property) {
    case AnimProperty::LocalPosition: t->SetLocalPosition({v[0], v[1], v[2]}); break;
    case AnimProperty::LocalEulerAngles: t->SetLocalRotation(Quaternion::Euler(v[0], v[1], v[2])); break;
    case AnimProperty::LocalScale: t->SetLocalScale({v[0], v[1], v[2]}); break;
    case AnimProperty::Color:
        if (ColorTarget* target = FindColorTarget(*t->GetGameObject())) target->SetColor({v[0], v[1], v[2], v[3]});
        break;
    }
}

AnimTrack MakeVec3Track(std::string path, AnimProperty property, const std::vector<AnimationClip::Vec3Key>& keys)
{
    AnimTrack track{std::move(path), property, {}};
    for (auto& k : keys) track.keys.push_back({k.time, {k.value.x, k.value.y, k.value.z, 0}, k.interp});
    return track;
}

}  // namespace

// The two early returns leave t strictly between the first and last key times, so the search below
// always has a key on both sides. With keys 10 at 1 s and 20 at 3 s, t = 1.5 gives f = 0.25:
// Linear yields 12.5, Smooth about 11.56 and Step 10.
std::array<float, 4> AnimTrack::Sample(float t) const
{
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key after t; clips hold a handful of keys, so a binary search is plenty.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    const AnimKey& a = *(next - 1);
    const AnimKey& b = *next;
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    switch (a.interp) {
    case KeyInterp::Linear: break;
    case KeyInterp::Smooth: f = f * f * (3 - 2 * f); break;
    case KeyInterp::Step: f = 0; break;
    }
    std::array<float, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    return out;
}

AnimationClip::AnimationClip(std::string name, WrapMode wrap)
    : _name(std::move(name)), _wrap(wrap == WrapMode::Default ? WrapMode::Once : wrap)
{
}

void AnimationClip::SetLength(float seconds)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(seconds >= 0)) throw std::invalid_argument("clip " + _name + ": length must be 0 or more");
    _length = seconds;
    // The length never drops below the last key: with keys up to 2 s, asking for 1 gives 2, while
    // asking for 3 holds the final values for one more second.
    for (auto& t : _tracks)
        if (!t.keys.empty()) _length = std::max(_length, t.keys.back().time);
}

AnimationClip& AnimationClip::AddTrack(AnimTrack track)
{
    if (track.keys.empty()) throw std::invalid_argument("clip " + _name + ": a track needs at least one key");
    // Checked before sorting, because a NaN time would break the ordering the sort needs. A throw
    // here leaves the clip unchanged.
    for (auto& k : track.keys)
        if (!std::isfinite(k.time) || k.time < 0)
            throw std::invalid_argument("clip " + _name + ": key times must be finite and 0 or more");
    // Stable, so keys sharing a time keep the order they were given in. Between other keys such a
    // pair makes a jump: values run up to the first of them and continue from the second.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    _length = std::max(_length, track.keys.back().time);
    _tracks.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::Position(std::string path, std::vector<Vec3Key> keys)
{
    return AddTrack(MakeVec3Track(std::move(path), AnimProperty::LocalPosition, keys));
}

AnimationClip& AnimationClip::EulerAngles(std::string path, std::vector<Vec3Key> keys)
{
    return AddTrack(MakeVec3Track(std::move(path), AnimProperty::LocalEulerAngles, keys));
}

AnimationClip& AnimationClip::Scale(std::string path, std::vector<Vec3Key> keys)
{
    return AddTrack(MakeVec3Track(std::move(path), AnimProperty::LocalScale, keys));
}

AnimationClip& AnimationClip::Colour(std::string path, std::vector<ColorKey> keys)
{
    AnimTrack track{std::move(path), AnimProperty::Color, {}};
    for (auto& k : keys) track.keys.push_back({k.time, {k.value.r, k.value.g, k.value.b, k.value.a}, k.interp});
    return AddTrack(std::move(track));
}

float AnimationClip::WrapTime(float elapsed, WrapMode wrap) const
{
    if (wrap == WrapMode::Default) wrap = _wrap;
    // Also keeps the fmod calls below from dividing by zero.
    if (_length <= 0) return 0;
    elapsed = std::max(elapsed, 0.0f);
    switch (wrap) {
    case WrapMode::Loop: return std::fmod(elapsed, _length);
    case WrapMode::PingPong: {
        // One cycle is there and back, twice the length. For a 2 s clip, 3 s elapsed is past the
        // turn and maps to 4 - 3 = 1 s.
        float p = std::fmod(elapsed, 2 * _length);
        return p <= _length ? p : 2 * _length - p;
    }
    default: return std::min(elapsed, _length);
    }
}

void AnimationClip::SampleAt(GameObject& root, float t) const
{
    for (auto& track : _tracks)
        if (Transform* target = Resolve(root, track.path)) Apply(target, track.property, track.Sample(t));
}

void ApplyBlend(GameObject& root, std::span<const ClipBlend> blends)
{
    // The weighted mean of one clip is its own value whatever the weight, so a lone clip skips the
    // accumulation.
    if (blends.size() == 1 && blends[0].clip && blends[0].weight > 0) {
        blends[0].clip->SampleAt(root, blends[0].clipTime);
        return;
    }
    // Running sums for one path and property. The rotation starts at all zeros rather than
    // identity, so that it adds nothing of its own to the blend.
    struct Accum {
        const AnimTrack* first;
        std::array<float, 4> sum{};
        Quaternion rotation{0, 0, 0, 0};
        float weight = 0;
    };
    std::vector<Accum> accums;
    for (const ClipBlend& b : blends) {
        if (!b.clip || b.weight <= 0) continue;
        for (const AnimTrack& track : b.clip->Tracks()) {
            auto it = std::find_if(accums.begin(), accums.end(), [&](const Accum& a) {
                return a.first->property == track.property && a.first->path == track.path;
            });
            if (it == accums.end()) it = accums.insert(accums.end(), Accum{&track});
            std::array<float, 4> v = track.Sample(b.clipTime);
            if (track.property == AnimProperty::LocalEulerAngles) {
                Quaternion q = Quaternion::Euler(v[0], v[1], v[2]);
                Quaternion& acc = it->rotation;
                float dot = acc.x * q.x + acc.y * q.y + acc.z * q.z + acc.w * q.w;
                // q and -q are the same rotation, but summed with opposite signs they would cancel
                // out.
                float w = dot < 0 ? -b.weight : b.weight;  // same hemisphere as the sum so far
                acc = {acc.x + q.x * w, acc.y + q.y * w, acc.z + q.z * w, acc.w + q.w * w};
            } else {
                for (int i = 0; i < 4; ++i) it->sum[i] += v[i] * b.weight;
            }
            it->weight += b.weight;
        }
    }
    for (const Accum& a : accums) {
        Transform* target = Resolve(root, a.first->path);
        // Dividing by the weight gathered for this property means weights need not add up to 1:
        // values 10 and 20 at weights 1 and 0.5 give 20 / 1.5, about 13.3. A property keyed by a
        // single clip gets that clip's full value, even while it is fading.
        if (!target || a.weight <= 0) continue;
        if (a.first->property == AnimProperty::LocalEulerAngles) {
            const Quaternion& q = a.rotation;
            float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            // Normalising removes the total weight, so rotations need no division by it. A sum
            // close to zero has no usable direction, and the object then keeps its current
            // rotation.
            if (n > 1e-6f) target->SetLocalRotation({q.x / n, q.y / n, q.z / n, q.w / n});
            continue;
        }
        std::array<float, 4> v;
        for (int i = 0; i < 4; ++i) v[i] = a.sum[i] / a.weight;
        Apply(target, a.first->property, v);
    }
}

}  // namespace engine

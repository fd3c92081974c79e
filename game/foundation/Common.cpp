/*
 * Small helpers that keep no state of their own; GetDecay and GetSlerp also read the current
 * frame's delta time. Both repeat a fixed step as often as DecaySteps says, which keeps their
 * speed roughly the same at different frame rates.
 */
#include "game/foundation/Common.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/RectOffsets.h"

namespace game {

Common::eDirection Common::RotationReverse(eDirection dir)
{
    switch (dir) {
    case eDirection::Up: return eDirection::Down;
    case eDirection::Down: return eDirection::Up;
    case eDirection::Right: return eDirection::Left;
    case eDirection::Left: return eDirection::Right;
    // Max and other values that name no direction are returned as they are.
    default: return dir;
    }
}

Common::eDirection Common::RotationRight(eDirection dir)
{
    switch (dir) {
    case eDirection::Up: return eDirection::Right;
    case eDirection::Right: return eDirection::Down;
    case eDirection::Down: return eDirection::Left;
    case eDirection::Left: return eDirection::Up;
    default: return dir;
    }
}

Common::eDirection Common::RotationLeft(eDirection dir)
{
    switch (dir) {
    case eDirection::Up: return eDirection::Left;
    case eDirection::Left: return eDirection::Down;
    case eDirection::Down: return eDirection::Right;
    case eDirection::Right: return eDirection::Up;
    default: return dir;
    }
}

void Common::SetParent3D(Transform* trans, Transform* parent)
{
    if (!trans) return;
    trans->SetParent(parent, false);
    trans->SetLocalPosition(Vector3::Zero());
    trans->SetLocalScale(Vector3::One());
    // This sets the world rotation, so it must come after SetParent: the object ends up unrotated
    // even under a turned parent.
    trans->SetRotation(Quaternion::Identity());
}

void Common::SetParent2D(Transform* trans, Transform* parent, bool bestFit)
{
    if (!trans) return;
    SetParent3D(trans, parent);
    if (!bestFit) return;
    if (auto* rect = trans->GetGameObject()->GetComponent<RectOffsets>()) {
        rect->SetOffsetMin(Vector2::Zero());
        rect->SetOffsetMax(Vector2::Zero());
    }
}

// Angle 0 points along +z and a quarter turn (pi / 2) along +x.
Vector3 Common::GetVectorFromRadAngle(float angle) { return {std::sin(angle), 0, std::cos(angle)}; }

int Common::DecaySteps(float frameTime)
{
    // The division is cut to a whole number: a 0.033 s frame gives 2 steps, and a 0.005 s frame
    // gives 0, which is raised to 1.
    int steps = static_cast<int>(frameTime / 0.016f);
    return steps <= 0 ? 1 : steps;
}

float Common::GetDecay(float value, float rate)
{
    for (int i = DecaySteps(Time::DeltaTime()); i > 0; --i) value *= rate;
    return value;
}

Vector3 Common::GetSlerp(Vector3 current, Vector3 end, float rate)
{
    // A straight-line blend, not a spherical one. From 0 to 10 at rate 0.5, two steps give 5 and
    // then 7.5.
    for (int i = DecaySteps(Time::DeltaTime()); i > 0; --i) current = end * rate + current * (1 - rate);
    return current;
}

bool Common::HitRect(Vector2 cLT1, Vector2 cRB1, Vector2 cLT2, Vector2 cRB2)
{
    // With y up, the left-top corner holds the larger y, which is why the y comparisons run the
    // other way from those for x.
    return cLT1.x <= cRB2.x && cRB1.x >= cLT2.x && cLT1.y >= cRB2.y && cRB1.y <= cLT2.y;
}

bool Common::HitRect(Vector2 cLT1, Vector2 cRB1, Vector2 cDot)
{
    return cLT1.x <= cDot.x && cDot.x <= cRB1.x && cRB1.y <= cDot.y && cDot.y <= cLT1.y;
}

bool Common::HitAABB(Vector3 cLTF1, Vector3 cRBB1, Vector3 cDot)
{
    return cLTF1.x <= cDot.x && cDot.x <= cRBB1.x && cRBB1.y <= cDot.y && cDot.y <= cLTF1.y &&
           cRBB1.z <= cDot.z && cDot.z <= cLTF1.z;
}

bool Common::HitAABB(Vector3 cPos, float cSize, Vector3 cDot)
{
    // cSize is half the edge length: size 1 around 0 covers -1 to 1.
    auto within = [cSize](float c, float d) { return c - cSize <= d && d <= c + cSize; };
    return within(cPos.x, cDot.x) && within(cPos.y, cDot.y) && within(cPos.z, cDot.z);
}

std::string Common::RemoveAll(std::string text, const std::string& piece)
{
    if (piece.empty()) return text;
    // An empty piece would be found forever, hence the check above. Each search starts from the
    // front again, so matches formed by a removal go too: "aabb" without "ab" becomes empty.
    for (size_t at; (at = text.find(piece)) != std::string::npos;) text.erase(at, piece.size());
    return text;
}

std::optional<long long> Common::ParseInteger(const std::string& text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && blank(*first)) ++first;
    while (last > first && blank(last[-1])) --last;
    bool negative = first < last && *first == '-';
    // The sign is taken off here because from_chars accepts no plus, and no minus for an unsigned
    // type. A second sign, as in "+-5", therefore fails.
    if (first < last && (*first == '+' || *first == '-')) ++first;
    unsigned long long magnitude = 0;
    auto [end, ec] = std::from_chars(first, last, magnitude);
    if (first == last || ec != std::errc() || end != last) return std::nullopt;
    constexpr unsigned long long kMax = 9223372036854775807ULL;
    // The negative range reaches one further than the positive, so 9223372036854775808 is accepted
    // only with a minus.
    if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
    if (!negative) return static_cast<long long>(magnitude);
    // The smallest value is returned directly, since its magnitude doesn't fit a signed long long
    // and could not be negated there.
    return magnitude == kMax + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
}

}  // namespace game

/*
 * Works out world position, rotation and scale on demand by walking up the parent chain; nothing
 * is cached, so deep trees cost more per call. The world setters convert their value into the
 * parent's space and store only the local result. Reparenting updates both the child's parent
 * pointer and the child lists, which the walks and the sibling order rely on.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Vector3 Transform::Position() const
{
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world)
{
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const
{
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quaternion world)
{
    _localRotation = _parent ? _parent->Rotation().Inverse() * world : world;
}

Vector3 Transform::LossyScale() const
{
    // Multiplies axis by axis and ignores rotation, so under a rotated parent with uneven scale it
    // is only an approximation.
    return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    // Scale, then rotate, then move: with scale 2, no rotation and position (1, 0, 0), local (3,
    // 0, 0) becomes (7, 0, 0).
    Vector3 p = _localRotation * Vector3::Scale(local, _localScale) + _localPosition;
    return _parent ? _parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    Vector3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse order, outermost parent first: 7 - 1 = 6, and 6 / 2 = 3.
    p = _localRotation.Inverse() * (p - _localPosition);
    // An axis scaled to zero has no inverse; it gives 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(p.x, _localScale.x), safeDiv(p.y, _localScale.y), safeDiv(p.z, _localScale.z)};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up)
{
    Vector3 dir = worldTarget - Position();
    // A target at the own position gives no direction, so the rotation stays as it was.
    if (dir.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    // Refuses a parent from the own subtree: the loop would make every upward walk endless.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) return;
    // Read before relinking, since these getters go through the old parent.
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    Vector3 scale = LossyScale();
    if (_parent) _parent->DetachChild(this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = _parent ? _parent->LossyScale() : Vector3::One();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        _localScale = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    }
    _gameObject->OnParentChanged();
}

Transform* Transform::Find(std::string_view name) const
{
    for (Transform* c : _children)
        if (c->_gameObject->Name() == name) return c;
    return nullptr;
}

Transform* Transform::Root()
{
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const
{
    if (!_parent) return 0;
    auto& list = _parent->_children;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (!_parent) return;
    auto& list = _parent->_children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The list is now one shorter, so index counts among the other children. With three children,
    // index 5 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::DetachChild(Transform* child)
{
    _children.erase(std::remove(_children.begin(), _children.end(), child), _children.end());
}

}  // namespace engine

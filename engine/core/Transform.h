/*
 * Stores local values only and derives world ones from the parent chain at each call, so moving a
 * parent shows at once in its descendants. The tree is held in plain pointers both ways, from
 * child to parent and from parent to its ordered children. Change it through SetParent and
 * SetSiblingIndex, which keep those links in step.
 */
#pragma once
// Position, rotation and scale of a game object, relative to its parent.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _gameObject(owner) {}

    GameObject* GetGameObject() const { return _gameObject; }

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) { _localPosition = p; }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q) { _localRotation = q; }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) { _localScale = s; }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    // Kept as a quaternion, so the angles read back may differ from those set while meaning the
    // same rotation.
    void SetLocalEulerAngles(Vector3 e) { _localRotation = Quaternion::Euler(e); }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Applies rotation only: neither position nor scale changes the result, so the length is kept.
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }

    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    // Multiplying on the right turns about the object's own axes, while Translate moves along the
    // world's.
    void Rotate(Vector3 eulerDegrees) { _localRotation = _localRotation * Quaternion::Euler(eulerDegrees); }
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

    Transform* Parent() const { return _parent; }
    // Keeps the world position, rotation and scale when worldPositionStays is set.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    // Throws std::out_of_range for a bad index, negative ones included.
    Transform* GetChild(int i) const { return _children.at(i); }
    // The live list, not a copy: reparenting or reordering children while looping over it
    // invalidates the iterators.
    const std::vector<Transform*>& Children() const { return _children; }
    // A direct child by name, or null.
    Transform* Find(std::string_view name) const;
    // Returns this transform itself when it has no parent.
    Transform* Root();
    // Also true when ancestor is this transform; SetParent relies on that walk to refuse loops.
    bool IsChildOf(const Transform* ancestor) const;
    // Order among the parent's children (drawing order in the UI). Roots report 0.
    int GetSiblingIndex() const;
    // Clamps index to the valid range; does nothing on a root.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // The count includes this child: with three children it passes 2, the end of the list once
    // this one is taken out.
    void SetAsLastSibling() { SetSiblingIndex(_parent ? _parent->ChildCount() - 1 : 0); }

private:
    friend class GameObject;
    friend class Engine;
    void DetachChild(Transform* child);

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    // In sibling order. These pointers are never deleted here.
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
};

}  // namespace engine

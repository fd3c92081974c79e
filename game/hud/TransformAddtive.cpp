/*
 * Applies each rate once a frame, multiplied by the frame's time; a rate of zero skips its
 * transform call.
 */
#include "game/hud/TransformAddtive.h"

namespace game {

void TransformAddtive::Update()
{
    const float dt = Time::DeltaTime();
    Transform* t = GetTransform();
    if (_addVector != Vector3::Zero()) t->Translate(_addVector * dt);
    if (_addRotate != Vector3::Zero()) t->Rotate(_addRotate * dt);
    if (_addScale != Vector3::Zero()) t->SetLocalScale(t->LocalScale() + _addScale * dt);
}

}  // namespace game

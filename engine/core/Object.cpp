/*
 * Numbers objects from a per-thread counter and, on destruction, marks the life block dead so that
 * handles read none.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
thread_local uint64_t t_nextInstanceId = 1;
}

Object::Object() : _instanceId(t_nextInstanceId++), _life(new LifeBlock) {}

Object::~Object()
{
    _life->alive = false;
    if (--_life->refs == 0) delete _life;
}

void Object::Destroy(Object* obj)
{
    if (obj) obj->RequestDestroy();
}

}  // namespace engine

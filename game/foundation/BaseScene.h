#pragma once
// Base of a scene's controlling component: the scene's one live controller.
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

template <class T>
class BaseScene : public SingletonMonoBehaviour<T> {};

}  // namespace game

#pragma once
// Scenes and object templates ("prefabs") are builder functions registered by name.
// The tables are shared by every engine of the process; register before the first frame.
// A builder is copied out before it runs, so that registering again (another thread's
// test scene, say) never changes one that is running.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

using SceneBuilder = std::function<void()>;
using TemplateBuilder = std::function<GameObject*(Transform* parent)>;

namespace Scenes {
void Register(const std::string& name, SceneBuilder builder);
// Empty for an unknown name.
SceneBuilder Find(const std::string& name);
std::vector<std::string> Names();
}  // namespace Scenes

namespace ObjectTemplates {
void Register(const std::string& name, TemplateBuilder builder);
bool Exists(const std::string& name);
// Builds a fresh object tree in the current engine; null (and an error line) for an unknown name.
GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
}  // namespace ObjectTemplates

}  // namespace engine

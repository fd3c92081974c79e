/*
 * Keeps two process-wide name tables, one of scene builders and one of template builders, behind a
 * single mutex. Registering a name again replaces its builder. Lookups copy the builder under the
 * lock, and Instantiate runs its copy only after the lock is released.
 */
#include "engine/core/Registry.h"

#include <map>
#include <mutex>

#include "common/Log.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::map<std::string, SceneBuilder>& SceneTable()
{
    // Built on first use, so a registration made during static initialization finds a live table.
    static std::map<std::string, SceneBuilder> t;
    return t;
}
std::map<std::string, TemplateBuilder>& TemplateTable()
{
    static std::map<std::string, TemplateBuilder> t;
    return t;
}
}  // namespace

void Scenes::Register(const std::string& name, SceneBuilder builder)
{
    std::lock_guard lock(g_mutex);
    SceneTable()[name] = std::move(builder);
}

SceneBuilder Scenes::Find(const std::string& name)
{
    std::lock_guard lock(g_mutex);
    auto it = SceneTable().find(name);
    return it == SceneTable().end() ? SceneBuilder() : it->second;
}

std::vector<std::string> Scenes::Names()
{
    std::lock_guard lock(g_mutex);
    std::vector<std::string> out;
    for (auto& [name, _] : SceneTable()) out.push_back(name);
    return out;
}

void ObjectTemplates::Register(const std::string& name, TemplateBuilder builder)
{
    std::lock_guard lock(g_mutex);
    TemplateTable()[name] = std::move(builder);
}

bool ObjectTemplates::Exists(const std::string& name)
{
    std::lock_guard lock(g_mutex);
    return TemplateTable().count(name) != 0;
}

GameObject* ObjectTemplates::Instantiate(const std::string& name, Transform* parent)
{
    TemplateBuilder builder;
    {
        // The mutex is not recursive: a builder that instantiates another template would lock it
        // twice if it ran inside this block.
        std::lock_guard lock(g_mutex);
        auto it = TemplateTable().find(name);
        if (it != TemplateTable().end()) builder = it->second;
    }
    // Also true for a name registered with an empty function, which would throw if called.
    if (!builder) {
        common::Log::Error("unknown object template " + name);
        return nullptr;
    }
    return builder(parent);
}

}  // namespace engine

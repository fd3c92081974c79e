/*
 * Keeps one table of layer names, built on first use, and turns names into indices and masks.
 * Lookups scan it linearly, and GetMask combines their results bit by bit.
 */
#include "engine/physics/Layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, kLayerCount>& Names()
{
    static std::array<std::string, kLayerCount> t = [] {
        std::array<std::string, kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return t;
}
}  // namespace

bool LayerMask::Define(int layer, std::string name)
{
    if (layer < 0 || layer >= kLayerCount || name.empty()) return false;
    auto& names = Names();
    if (names[layer] == name) return true;
    names[layer] = std::move(name);
    return true;
}

int LayerMask::NameToLayer(std::string_view name)
{
    if (name.empty()) return -1;
    const auto& names = Names();
    // Define lets two layers share a name; the lowest index then wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    int mask = 0;
    // "Water" and "UI" give 16 | 32 = 48; an unknown name yields -1, which Bit turns into 0.
    for (auto n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace engine

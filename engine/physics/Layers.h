#pragma once
// The 32 named layers of the project and the bit masks made from them. The names are a
// project table: the engine names its own few, the game defines the rest before the first
// frame; afterwards the table is only read.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;

namespace LayerMask {
// Names a layer (0..31); false for an index out of range or an empty name.
bool Define(int layer, std::string name);
// The layer of that name, or -1.
int NameToLayer(std::string_view name);
// The layer's name, empty when it has none.
std::string LayerToName(int layer);
// The mask with the bits of the named layers; unknown names add nothing.
int GetMask(std::initializer_list<std::string_view> names);
// Bit of one layer, 0 out of range.
inline int Bit(int layer) { return layer >= 0 && layer < kLayerCount ? int(1u << layer) : 0; }
}  // namespace LayerMask

}  // namespace engine

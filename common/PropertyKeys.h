#pragma once
// The custom properties of rooms and of their members, one line each: scope, name, the key on
// the wire, the type of its value and what it means. Keys are one letter to keep the lobby's
// room list small, so one letter means different things on a room and on a member.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/WireCodec.h"

#define POMTARO_PROPERTIES(X)                                                                                       \
    X(Room, Password, "p", std::string, "the room's password, \"\" when open; the lobby sees \"*\" for a locked room") \
    X(Room, MaxRate, "r", int32_t, "the highest rate allowed to enter, -1 for none")                                \
    X(Room, Channel, "c", int32_t, "the lobby channel the room was made in")                                        \
    X(Player, LoginId, "l", std::string, "the login ID; the room service writes the one its ticket names")          \
    X(Player, Name, "n", std::string, "the nickname")                                                               \
    X(Player, Character, "c", int16_t, "the cat the tank is driven by (PlayerCharacter::eCharacterType)")          \
    X(Player, Rate, "r", int16_t, "the rate")                                                                       \
    X(Player, Wins, "w", int32_t, "the win count (unsigned, carried in a signed value)")                           \
    X(Player, Losses, "m", int32_t, "the lose count (the same)")

namespace common {

enum class PropertyScope { Room, Player };

// A property whose value has type T.
template <class T>
struct PropertyKey {
    const char* key;
};

struct PropertyInfo {
    PropertyScope scope;
    std::string_view key;
    const char* meaning;
};

namespace property {
#define POMTARO_PROPERTY_KEY(scope, name, key, type, meaning) inline constexpr PropertyKey<type> k##scope##name{key};
POMTARO_PROPERTIES(POMTARO_PROPERTY_KEY)
#undef POMTARO_PROPERTY_KEY

inline constexpr std::array kAll = {
#define POMTARO_PROPERTY_INFO(scope, name, key, type, meaning) PropertyInfo{PropertyScope::scope, key, meaning},
    POMTARO_PROPERTIES(POMTARO_PROPERTY_INFO)
#undef POMTARO_PROPERTY_INFO
};
}  // namespace property

consteval bool PropertyKeysAreUniquePerScope()
{
    for (size_t i = 0; i < property::kAll.size(); ++i)
        for (size_t j = i + 1; j < property::kAll.size(); ++j)
            if (property::kAll[i].scope == property::kAll[j].scope && property::kAll[i].key == property::kAll[j].key)
                return false;
    return true;
}
static_assert(PropertyKeysAreUniquePerScope(), "two properties of one scope share a key");

// One entry of a property map, of the key's own type.
template <class T>
PropertyMap::value_type PropertyEntry(PropertyKey<T> key, std::type_identity_t<T> value)
{
    return {key.key, Value(std::move(value))};
}

// The value under key when it is there with the key's type, else none.
template <class T>
const T* FindProperty(const PropertyMap& properties, PropertyKey<T> key)
{
    auto it = properties.find(key.key);
    return it == properties.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace common

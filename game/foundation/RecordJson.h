#pragma once
// Reading plain records from JSON by member name: exact names, absent members left alone,
// a member of the wrong type or out of the field's range fails the whole record.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::record_json {

// Records are small; a reply far larger than any real one is refused before parsing.
inline constexpr size_t kMaxJsonBytes = 1u << 20;

// One value into a string, bool or integer field; false for a wrong type or a number out of
// the field's range.
template <class T>
bool ReadValue(const nlohmann::json& v, T& field)
{
    if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return false;
        field = v.template get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
        field = v.template get<bool>();
        return true;
    } else {
        static_assert(std::is_integral_v<T>);
        if (v.is_number_unsigned()) {
            uint64_t n = v.template get<uint64_t>();
            if (n > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            field = static_cast<T>(n);
            return true;
        }
        if (v.is_number_integer()) {
            int64_t n = v.template get<int64_t>();
            if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (n > 0 && static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return false;
            field = static_cast<T>(n);
            return true;
        }
        return false;
    }
}

template <class T>
bool Read(const nlohmann::json& obj, const char* name, T& field)
{
    auto it = obj.find(name);
    return it == obj.end() || ReadValue(*it, field);
}

// An array member; every element must fit the element type. The list is replaced only when
// the whole array reads.
template <class T>
bool Read(const nlohmann::json& obj, const char* name, std::vector<T>& list)
{
    auto it = obj.find(name);
    if (it == obj.end()) return true;
    if (!it->is_array()) return false;
    std::vector<T> read;
    read.reserve(it->size());
    for (const auto& v : *it) {
        T item{};
        if (!ReadValue(v, item)) return false;
        read.push_back(std::move(item));
    }
    list = std::move(read);
    return true;
}

// The parsed object, or a discarded value for anything else.
inline nlohmann::json ParseObject(const std::string& text)
{
    if (text.size() > kMaxJsonBytes) return nlohmann::json(nlohmann::json::value_t::discarded);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nlohmann::json(nlohmann::json::value_t::discarded);
    return j;
}

// Compact text; a string that is not valid UTF-8 is written with U+FFFD rather than failing.
inline std::string Write(const nlohmann::ordered_json& j)
{
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace game::record_json

#pragma once
// Reading plain records from JSON by member name: exact names, absent members left alone,
// a member of the wrong type or out of the field's range fails the whole record.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace game::record_json {

// Records are small; a reply far larger than any real one is refused before parsing.
inline constexpr size_t kMaxJsonBytes = 1u << 20;

template <class T>
bool Read(const nlohmann::json& obj, const char* name, T& field)
{
    auto it = obj.find(name);
    if (it == obj.end()) return true;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
        field = it->template get<std::string>();
        return true;
    } else {
        static_assert(std::is_integral_v<T>);
        if (it->is_number_unsigned()) {
            uint64_t v = it->template get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            field = static_cast<T>(v);
            return true;
        }
        if (it->is_number_integer()) {
            int64_t v = it->template get<int64_t>();
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return false;
            field = static_cast<T>(v);
            return true;
        }
        return false;
    }
}

// The parsed object, or a discarded value for anything else.
inline nlohmann::json ParseObject(const std::string& text)
{
    if (text.size() > kMaxJsonBytes) return nlohmann::json(nlohmann::json::value_t::discarded);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nlohmann::json(nlohmann::json::value_t::discarded);
    return j;
}

}  // namespace game::record_json

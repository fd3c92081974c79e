#pragma once
// Plain records as JSON objects, both ways from one field list. A record declares
//     template <class Io, class Self> static void Fields(Io& io, Self& r)
//     { io("member", r.member); ... }
// once; JsonWriter writes the members in that order and JsonReader reads them by exact name,
// leaving absent members at the record's defaults. A member of the wrong type or out of the
// field's range fails the whole record. Fields may be strings, bools, integers, records and
// arrays of those.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace common {

// Records are small; a text far larger than any real one is refused before parsing.
inline constexpr size_t kMaxJsonRecordBytes = 1u << 20;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// What a field holds, for messages: "a string", "a 32-bit integer", ...
template <class T>
std::string JsonTypeName()
{
    if constexpr (std::is_same_v<T, std::string>) return "a string";
    else if constexpr (std::is_same_v<T, bool>) return "true or false";
    else if constexpr (IsVector<T>::value) return "an array";
    else if constexpr (std::is_integral_v<T>)
        return std::string(std::is_signed_v<T> ? "a " : "an unsigned ") + std::to_string(sizeof(T) * 8) + "-bit integer";
    else return "an object";
}

class JsonWriter {
public:
    explicit JsonWriter(nlohmann::ordered_json& out) : _out(out) {}

    template <class T>
    void operator()(const char* name, const T& field)
    {
        _out[name] = Value(field);
    }

    template <class T>
    static nlohmann::ordered_json Value(const T& field)
    {
        if constexpr (IsVector<T>::value) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const auto& item : field) list.push_back(Value(item));
            return list;
        } else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string>) {
            nlohmann::ordered_json object = nlohmann::ordered_json::object();
            JsonWriter writer(object);
            T::Fields(writer, field);
            return object;
        } else {
            return field;
        }
    }

private:
    nlohmann::ordered_json& _out;
};

class JsonReader {
public:
    explicit JsonReader(const nlohmann::json& object) : _object(object) {}

    template <class T>
    void operator()(const char* name, T& field)
    {
        _known.push_back(name);
        if (!_error.empty()) return;
        auto it = _object.find(name);
        if (it != _object.end() && !Value(*it, field)) _error = std::string(name) + " must be " + JsonTypeName<T>();
    }

    // "" when every member read; otherwise which one failed and why.
    const std::string& Error() const { return _error; }
    // The first member that no field reads, or "".
    std::string UnknownMember() const
    {
        for (auto it = _object.begin(); it != _object.end(); ++it) {
            bool known = false;
            for (const char* k : _known) known = known || it.key() == k;
            if (!known) return it.key();
        }
        return "";
    }

    // One value into a field; false for a wrong type or a number out of the field's range.
    template <class T>
    static bool Value(const nlohmann::json& v, T& field)
    {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!v.is_string()) return false;
            field = v.get<std::string>();
            return true;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) return false;
            field = v.get<bool>();
            return true;
        } else if constexpr (IsVector<T>::value) {
            if (!v.is_array()) return false;
            T read;
            read.reserve(v.size());
            for (const auto& item : v) {
                typename T::value_type value{};
                if (!Value(item, value)) return false;
                read.push_back(std::move(value));
            }
            field = std::move(read);  // only when the whole array reads
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            if (v.is_number_unsigned()) {
                uint64_t n = v.get<uint64_t>();
                if (n > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
                field = static_cast<T>(n);
                return true;
            }
            if (v.is_number_integer()) {
                int64_t n = v.get<int64_t>();
                if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                    (n > 0 && static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                    return false;
                field = static_cast<T>(n);
                return true;
            }
            return false;
        } else {
            if (!v.is_object()) return false;
            T read{};
            JsonReader reader(v);
            T::Fields(reader, read);
            if (!reader.Error().empty()) return false;
            field = std::move(read);
            return true;
        }
    }

private:
    const nlohmann::json& _object;
    std::vector<const char*> _known;
    std::string _error;
};

// The parsed object, or a discarded value for anything else.
inline nlohmann::json ParseJsonObject(const std::string& text)
{
    if (text.size() > kMaxJsonRecordBytes) return nlohmann::json(nlohmann::json::value_t::discarded);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nlohmann::json(nlohmann::json::value_t::discarded);
    return j;
}

// Reads the members of `object` over the defaults already in `record`; false (and the
// reason in `error`) when a member has the wrong type, or, with `refuseUnknown`, when a
// member matches no field.
template <class R>
bool ReadJsonRecord(const nlohmann::json& object, R& record, std::string* error = nullptr, bool refuseUnknown = false)
{
    JsonReader reader(object);
    R read = record;
    R::Fields(reader, read);
    std::string why = reader.Error();
    if (why.empty() && refuseUnknown) {
        std::string unknown = reader.UnknownMember();
        if (!unknown.empty()) why = "unknown member " + unknown;
    }
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    record = std::move(read);
    return true;
}

// A record from one JSON object's text: none for broken JSON or a bad member.
template <class R>
std::optional<R> ReadJsonRecord(const std::string& text)
{
    nlohmann::json j = ParseJsonObject(text);
    R record{};
    if (j.is_discarded() || !ReadJsonRecord(j, record)) return std::nullopt;
    return record;
}

// Compact text, members in field order; a string that is not valid UTF-8 is written with
// U+FFFD rather than failing.
inline std::string WriteJson(const nlohmann::ordered_json& j)
{
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

template <class R>
std::string WriteJsonRecord(const R& record)
{
    return WriteJson(JsonWriter::Value(record));
}

}  // namespace common

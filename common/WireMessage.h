#pragma once
// Framing shared by the real-time protocols: one message is a kind byte, then its fields
// (WireCodec). Readers refuse a packet of another kind, one above the size limit, a field
// that does not decode and trailing bytes.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/WireCodec.h"

namespace common {

template <class Kind> WireWriter BeginMessage(Kind kind)
{
    WireWriter w;
    w.U8(static_cast<uint8_t>(kind));
    return w;
}

// The finished bytes, or none when a field broke a limit (such a message is never sent).
inline std::vector<uint8_t> EndMessage(WireWriter& w)
{
    return w.Ok() ? std::move(w.MutableBytes()) : std::vector<uint8_t>{};
}

// Fields written by their type: the wire form follows the C++ type of each field.
inline void WriteField(WireWriter& w, uint8_t v) { w.U8(v); }
inline void WriteField(WireWriter& w, uint16_t v) { w.U16(v); }
inline void WriteField(WireWriter& w, int16_t v) { w.I16(v); }
inline void WriteField(WireWriter& w, bool v) { w.Bool(v); }
inline void WriteField(WireWriter& w, const std::string& v) { w.String(v); }
inline void WriteField(WireWriter& w, const std::vector<std::string>& v) { w.Strings(v); }
inline void WriteField(WireWriter& w, const Value& v) { w.TypedValue(v); }
inline void WriteField(WireWriter& w, const ValueList& v) { w.Values(v); }
inline void WriteField(WireWriter& w, const PropertyMap& v) { w.Properties(v); }

// A whole message: the kind byte, then the fields in order.
template <class Kind, class... Fields> std::vector<uint8_t> WriteMessage(Kind kind, const Fields&... fields)
{
    auto w = BeginMessage(kind);
    (WriteField(w, fields), ...);
    return EndMessage(w);
}

// The kind byte of a packet, or none for an empty one.
template <class Kind> std::optional<Kind> PeekMessageKind(const uint8_t* data, size_t size)
{
    if (size == 0) return std::nullopt;
    return static_cast<Kind>(data[0]);
}

// A reader past the kind byte, if the packet is of one of the given kinds.
template <class Kind>
std::optional<WireReader> OpenMessage(std::initializer_list<Kind> kinds, const uint8_t* data, size_t size)
{
    if (size == 0 || size > WireLimits::kMaxMessage) return std::nullopt;
    for (Kind k : kinds)
        if (data[0] == static_cast<uint8_t>(k)) return WireReader(data + 1, size - 1);
    return std::nullopt;
}
template <class Kind> std::optional<WireReader> OpenMessage(Kind kind, const uint8_t* data, size_t size)
{
    return OpenMessage({kind}, data, size);
}

// The value read once every field decoded and nothing is left over.
template <class T> std::optional<T> Decoded(const WireReader& r, bool ok, T&& value)
{
    if (!ok || !r.AtEnd()) return std::nullopt;
    return std::optional<T>(std::forward<T>(value));
}

// Reads a message of one of the given kinds into a T with fields(reader, value) -> bool.
template <class T, class Kind, class Fields>
std::optional<T> ReadMessage(std::initializer_list<Kind> kinds, const uint8_t* data, size_t size, Fields&& fields)
{
    auto r = OpenMessage(kinds, data, size);
    if (!r) return std::nullopt;
    T value{};
    bool ok = fields(*r, value);
    return Decoded(*r, ok, std::move(value));
}
template <class T, class Kind, class Fields>
std::optional<T> ReadMessage(Kind kind, const uint8_t* data, size_t size, Fields&& fields)
{
    return ReadMessage<T>({kind}, data, size, std::forward<Fields>(fields));
}

// A message whose only field is one byte, as T.
template <class T, class Kind> std::optional<T> ReadByteMessage(Kind kind, const uint8_t* data, size_t size)
{
    return ReadMessage<T>(kind, data, size, [](WireReader& r, T& value) {
        uint8_t b = 0;
        bool ok = r.U8(b);
        value = static_cast<T>(b);
        return ok;
    });
}

}  // namespace common

#pragma once
// Framing shared by the real-time protocols: one message is a kind byte, then its fields
// (WireCodec). Each message's fields are listed once, in a `Fields(io, message)` function
// beside its struct; FieldWriter and FieldReader walk that one list, so the two directions
// cannot drift apart. A field's limits hold both ways: the writer refuses to build what the
// reader would refuse. Readers also refuse a packet of another kind, one above the size
// limit, a field that does not decode and trailing bytes.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/WireCodec.h"

namespace common {

// The disconnect data of a client that closes its connection on purpose (a service's
// refusals carry their reasons instead).
inline constexpr uint32_t kGoodbye = 1;

template <class T> inline constexpr bool kIsEnum = std::is_enum_v<T>;

class FieldWriter {
public:
    template <class Kind> explicit FieldWriter(Kind kind) { _w.U8(static_cast<uint8_t>(kind)); }
    FieldWriter() = default;  // a record on its own, to be joined to others later

    void operator()(const uint8_t& v) { _w.U8(v); }
    void operator()(const uint16_t& v) { _w.U16(v); }
    void operator()(const int16_t& v) { _w.I16(v); }
    void operator()(const int64_t& v) { _w.I64(v); }
    void operator()(const bool& v) { _w.Bool(v); }
    void operator()(const std::string& v, size_t max = WireLimits::kMaxString)
    {
        Require(v.size() <= max);
        _w.String(v);
    }
    void operator()(const std::vector<std::string>& v, size_t maxCount = WireLimits::kMaxList,
                    size_t maxEach = WireLimits::kMaxString)
    {
        Require(v.size() <= maxCount);
        for (const auto& s : v) Require(s.size() <= maxEach);
        _w.Strings(v);
    }
    void operator()(const Value& v) { _w.TypedValue(v); }
    void operator()(const ValueList& v) { _w.Values(v); }
    void operator()(const PropertyMap& v) { _w.Properties(v); }
    // An enumeration travels as one byte; the reader refuses values above `max`.
    template <class E, std::enable_if_t<kIsEnum<E>, int> = 0> void operator()(const E& v, E max = E(0xFF))
    {
        Require(static_cast<uint8_t>(v) <= static_cast<uint8_t>(max));
        _w.U8(static_cast<uint8_t>(v));
    }
    // A nested record: its own Fields list.
    template <class T, std::enable_if_t<std::is_class_v<T>, int> = 0> void operator()(const T& v)
    {
        Fields(*this, const_cast<T&>(v));  // the writer only reads what it is given
    }
    // A count, then that many records; `minEntryBytes` is the least one record takes.
    template <class T> void List(const std::vector<T>& v, size_t maxCount, size_t minEntryBytes)
    {
        (void)minEntryBytes;
        Require(v.size() <= maxCount);
        _w.U16(static_cast<uint16_t>(std::min<size_t>(v.size(), 0xFFFF)));
        for (const auto& e : v) (*this)(e);
    }
    // Records up to the end of the message, at least one, no count.
    template <class T> void UntilEnd(const std::vector<T>& v, size_t maxCount)
    {
        Require(!v.empty() && v.size() <= maxCount);
        for (const auto& e : v) (*this)(e);
    }
    // A list carried as one typed value (an array of its element type).
    template <class T> void AsValue(const std::vector<T>& v) { _w.TypedValue(Value(v)); }
    // A number from 0 to `max` in as few bytes as it needs.
    template <class I> void Varint(const I& v, I max)
    {
        Require(v >= 0 && v <= max);
        _w.Varint(static_cast<uint32_t>(v));
    }
    // Values whose types both sides know (from the call table): no count, no type tags.
    void Untagged(const ValueList& v, const std::vector<ValueType>& types)
    {
        Require(v.size() == types.size());
        for (size_t i = 0; i < v.size() && i < types.size(); ++i) {
            Require(TypeOf(v[i]) == types[i]);
            _w.BareValue(v[i]);
        }
    }
    // A rule between fields; broken, the message is not built.
    void Require(bool holds) { _ok = _ok && holds; }

    // The finished bytes, or none when a field broke a limit (such a message is never sent).
    std::vector<uint8_t> Finish() { return _ok && _w.Ok() ? std::move(_w.MutableBytes()) : std::vector<uint8_t>{}; }

private:
    WireWriter _w;
    bool _ok = true;
};

class FieldReader {
public:
    FieldReader(const uint8_t* data, size_t size) : _r(data, size) {}

    void operator()(uint8_t& v) { Read([&] { return _r.U8(v); }); }
    void operator()(uint16_t& v) { Read([&] { return _r.U16(v); }); }
    void operator()(int16_t& v) { Read([&] { return _r.I16(v); }); }
    void operator()(int64_t& v) { Read([&] { return _r.I64(v); }); }
    void operator()(bool& v) { Read([&] { return _r.Bool(v); }); }
    void operator()(std::string& v, size_t max = WireLimits::kMaxString) { Read([&] { return _r.String(v, max); }); }
    void operator()(std::vector<std::string>& v, size_t maxCount = WireLimits::kMaxList,
                    size_t maxEach = WireLimits::kMaxString)
    {
        Read([&] { return _r.Strings(v, maxCount, maxEach); });
    }
    void operator()(Value& v) { Read([&] { return _r.TypedValue(v); }); }
    void operator()(ValueList& v) { Read([&] { return _r.Values(v); }); }
    void operator()(PropertyMap& v) { Read([&] { return _r.Properties(v); }); }
    template <class E, std::enable_if_t<kIsEnum<E>, int> = 0> void operator()(E& v, E max = E(0xFF))
    {
        Read([&] {
            uint8_t b = 0;
            if (!_r.U8(b) || b > static_cast<uint8_t>(max)) return false;
            v = static_cast<E>(b);
            return true;
        });
    }
    template <class T, std::enable_if_t<std::is_class_v<T>, int> = 0> void operator()(T& v) { Fields(*this, v); }
    template <class T> void List(std::vector<T>& v, size_t maxCount, size_t minEntryBytes)
    {
        size_t n = 0;
        Read([&] { return _r.Count(n, maxCount, minEntryBytes); });
        if (!_ok) return;
        v.resize(n);
        for (size_t i = 0; i < n && _ok; ++i) (*this)(v[i]);
    }
    template <class T> void UntilEnd(std::vector<T>& v, size_t maxCount)
    {
        v.clear();
        Require(!_r.AtEnd());
        while (_ok && !_r.AtEnd()) {
            Require(v.size() < maxCount);
            if (!_ok) return;
            (*this)(v.emplace_back());
        }
    }
    template <class I> void Varint(I& v, I max)
    {
        Read([&] {
            uint32_t x = 0;
            if (!_r.Varint(x, static_cast<uint32_t>(max))) return false;
            v = static_cast<I>(x);
            return true;
        });
    }
    void Untagged(ValueList& v, const std::vector<ValueType>& types)
    {
        v.resize(types.size());
        for (size_t i = 0; i < types.size(); ++i) Read([&] { return _r.BareValue(v[i], types[i]); });
    }
    template <class T> void AsValue(std::vector<T>& v)
    {
        Read([&] {
            Value value;
            auto* list = _r.TypedValue(value) ? std::get_if<std::vector<T>>(&value) : nullptr;
            if (list) v = std::move(*list);
            return list != nullptr;
        });
    }
    void Require(bool holds) { _ok = _ok && holds; }

    bool Done() const { return _ok && _r.AtEnd(); }

private:
    // Once a field failed, the rest reads nothing.
    template <class F> void Read(F&& read) { _ok = _ok && read(); }

    WireReader _r;
    bool _ok = true;
};

// A message is a struct that names its kind (`static constexpr Kind kKind`) and has a Fields
// list; a record (a struct with Fields and no kind) travels inside messages, or alone.
template <class M> concept HasKind = requires { M::kKind; };

// A message's bytes: its kind byte, then its fields; a record's: its fields alone. Empty when
// a field breaks its limits.
template <class M> std::vector<uint8_t> Encode(const M& m)
{
    FieldWriter w = [] {
        if constexpr (HasKind<M>) return FieldWriter(M::kKind);
        else return FieldWriter();
    }();
    Fields(w, const_cast<M&>(m));  // the writer only reads it
    return w.Finish();
}

// The kind byte of a packet, or none for an empty one.
template <class Kind> std::optional<Kind> PeekMessageKind(const uint8_t* data, size_t size)
{
    if (size == 0) return std::nullopt;
    return static_cast<Kind>(data[0]);
}

// A message of kind M::kKind within the size limit, every field read and nothing left over.
template <HasKind M> std::optional<M> Decode(const uint8_t* data, size_t size)
{
    if (size == 0 || size > WireLimits::kMaxMessage || data[0] != static_cast<uint8_t>(M::kKind)) return std::nullopt;
    FieldReader r(data + 1, size - 1);
    M m{};
    Fields(r, m);
    if (!r.Done()) return std::nullopt;
    return m;
}

// Whether a kind byte names one of a variant's messages.
template <class Variant> struct MessagesOf;
template <HasKind... M> struct MessagesOf<std::variant<M...>> {
    static bool Has(uint8_t kind) { return ((kind == static_cast<uint8_t>(M::kKind)) || ...); }
    static std::optional<std::variant<M...>> Decode(const uint8_t* data, size_t size)
    {
        std::optional<std::variant<M...>> out;
        auto one = [&]<class One>() {
            if (data[0] != static_cast<uint8_t>(One::kKind)) return false;
            if (auto m = common::Decode<One>(data, size)) out.emplace(std::in_place_type<One>, std::move(*m));
            return true;
        };
        if (size > 0) (one.template operator()<M>() || ...);
        return out;
    }
};
template <class Variant> bool IsOneOf(const uint8_t* data, size_t size)
{
    return size > 0 && MessagesOf<Variant>::Has(data[0]);
}
// One of a variant's messages, told by its kind byte; none for another kind or bad bytes. A
// std::visit over the result must handle every alternative, so a message without a handler
// does not compile.
template <class Variant> std::optional<Variant> DecodeOneOf(const uint8_t* data, size_t size)
{
    return MessagesOf<Variant>::Decode(data, size);
}

// The handlers of a visit, one per message: std::visit(Handlers{[](Welcome& m) {...}, ...}, message).
template <class... F> struct Handlers : F... {
    using F::operator()...;
};
template <class... F> Handlers(F...) -> Handlers<F...>;

}  // namespace common

#include "common/WireCodec.h"

#include <cmath>
#include <cstring>

#include "common/Utf8.h"

namespace common {

const char* ValueTypeName(ValueType type)
{
    // Indexed by type tag, so the order must follow the alternatives of Value.
    static const char* const t_names[] = {"short", "int", "long", "float", "bool", "string",
                                          "short[]", "int[]", "long[]", "float[]", "bool[]", "string[]"};
    auto i = static_cast<size_t>(type);
    return i < std::size(t_names) ? t_names[i] : "?";
}

// ---- writer ----

void WireWriter::U16(uint16_t v)
{
    // Low byte first: 0x1234 is written as 34 12.
    _bytes.push_back(static_cast<uint8_t>(v));
    _bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void WireWriter::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i) _bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void WireWriter::U64(uint64_t v)
{
    for (int i = 0; i < 8; ++i) _bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void WireWriter::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC
// 02.
void WireWriter::Varint(uint32_t v)
{
    while (v >= 0x80) {
        U8(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
}

void WireWriter::Count(size_t n, size_t max)
{
    // An oversized count is still written, capped at what two bytes can hold; the cleared _ok is
    // the only sign of it.
    if (n > max) _ok = false;
    U16(static_cast<uint16_t>(n > 0xFFFF ? 0xFFFF : n));
}

void WireWriter::String(std::string_view s)
{
    if (s.size() > WireLimits::kMaxString) {
        _ok = false;
        // Emptied so that the length prefix still agrees with the bytes that follow it.
        s = s.substr(0, 0);
    }
    U16(static_cast<uint16_t>(s.size()));
    _bytes.insert(_bytes.end(), s.begin(), s.end());
}

void WireWriter::Strings(const std::vector<std::string>& list)
{
    Count(list.size(), WireLimits::kMaxList);
    for (const auto& s : list) String(s);
}

void WireWriter::TypedValue(const Value& v)
{
    // The variant index is the tag on the wire, so reordering the alternatives of Value changes
    // the format.
    U8(static_cast<uint8_t>(v.index()));
    BareValue(v);
}

// Writes no tag, so the reader must know the type beforehand and pass it to its own BareValue.
void WireWriter::BareValue(const Value& v)
{
    std::visit(
        [this](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int16_t>) I16(x);
            else if constexpr (std::is_same_v<T, int32_t>) I32(x);
            else if constexpr (std::is_same_v<T, int64_t>) I64(x);
            else if constexpr (std::is_same_v<T, float>) F32(x);
            else if constexpr (std::is_same_v<T, bool>) Bool(x);
            else if constexpr (std::is_same_v<T, std::string>) String(x);
            else {
                Count(x.size(), WireLimits::kMaxArray);
                for (const auto& e : x) {
                    using E = std::decay_t<decltype(e)>;
                    // Tests the vector type and not the element type, because iterating a
                    // vector<bool> may yield a proxy object instead of a bool.
                    if constexpr (std::is_same_v<T, std::vector<bool>>) Bool(e);
                    else if constexpr (std::is_same_v<E, int16_t>) I16(e);
                    else if constexpr (std::is_same_v<E, int32_t>) I32(e);
                    else if constexpr (std::is_same_v<E, int64_t>) I64(e);
                    else if constexpr (std::is_same_v<E, float>) F32(e);
                    else String(e);
                }
            }
        },
        v);
}

void WireWriter::Values(const ValueList& values)
{
    if (values.size() > WireLimits::kMaxValues) _ok = false;
    // The count takes a single byte here, unlike the two bytes that Count writes for arrays and
    // string lists.
    U8(static_cast<uint8_t>(values.size()));
    for (const auto& v : values) TypedValue(v);
}

void WireWriter::Properties(const PropertyMap& props)
{
    if (props.size() > WireLimits::kMaxProperties) _ok = false;
    U8(static_cast<uint8_t>(props.size()));
    // The map's ascending key order goes straight onto the wire, and the reader insists on that
    // order.
    for (const auto& [k, v] : props) {
        if (k.size() > WireLimits::kMaxKey) _ok = false;
        String(k);
        TypedValue(v);
    }
}

// ---- reader ----

bool WireReader::U8(uint8_t& v)
{
    if (_p == _end) return false;
    v = *_p++;
    return true;
}

bool WireReader::U16(uint16_t& v)
{
    // Checked before any byte is touched, so a short buffer leaves both the cursor and v as they
    // were.
    if (Remaining() < 2) return false;
    v = static_cast<uint16_t>(_p[0] | (_p[1] << 8));
    _p += 2;
    return true;
}

bool WireReader::U32(uint32_t& v)
{
    if (Remaining() < 4) return false;
    v = 0;
    // Starts from the highest byte, undoing the writer's order: 34 12 00 00 gives 0x1234.
    for (int i = 3; i >= 0; --i) v = (v << 8) | _p[i];
    _p += 4;
    return true;
}

bool WireReader::U64(uint64_t& v)
{
    if (Remaining() < 8) return false;
    v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | _p[i];
    _p += 8;
    return true;
}

bool WireReader::I16(int16_t& v)
{
    uint16_t u;
    if (!U16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
}

bool WireReader::I32(int32_t& v)
{
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool WireReader::I64(int64_t& v)
{
    uint64_t u;
    if (!U64(u)) return false;
    v = static_cast<int64_t>(u);
    return true;
}

bool WireReader::F32(float& v)
{
    uint32_t bits;
    if (!U32(bits)) return false;
    std::memcpy(&v, &bits, 4);
    // NaN and the infinities are refused, though v is already set and the four bytes are consumed
    // by then.
    return std::isfinite(v);
}

bool WireReader::Bool(bool& v)
{
    uint8_t b;
    // Any byte other than 0 or 1 is refused, so each bool has exactly one encoding.
    if (!U8(b) || b > 1) return false;
    v = b == 1;
    return true;
}

bool WireReader::Varint(uint32_t& v, uint32_t max)
{
    // Held in 64 bits because a fifth byte shifts by 28 and can pass 32 bits: FF FF FF FF 10
    // exceeds any max and is refused instead of wrapping.
    uint64_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b;
        if (!U8(b)) return false;
        value |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            // For example 80 00, which spells 0 in two bytes.
            if (b == 0 && shift > 0) return false;  // a longer form than needed
            if (value > max) return false;
            v = static_cast<uint32_t>(value);
            return true;
        }
    }
    // Five bytes all asked for another one; no 32-bit value needs that.
    return false;
}

bool WireReader::Count(size_t& n, size_t max, size_t minEntryBytes)
{
    uint16_t c;
    if (!U16(c) || c > max) return false;
    // Keeps a false count from causing a large allocation: 1000 entries of 8 bytes are refused
    // unless 8000 bytes remain. A minEntryBytes of 0 skips this check.
    if (minEntryBytes && c > Remaining() / minEntryBytes) return false;
    n = c;
    return true;
}

bool WireReader::String(std::string& s, size_t max)
{
    size_t n;
    if (!Count(n, max, 1)) return false;
    s.assign(reinterpret_cast<const char*>(_p), n);
    _p += n;
    return utf8::IsValid(s);
}

bool WireReader::Strings(std::vector<std::string>& list, size_t maxCount, size_t maxEach)
{
    size_t n;
    // Even an empty string takes its two length bytes.
    if (!Count(n, maxCount, 2)) return false;
    list.clear();
    list.resize(n);
    for (auto& s : list)
        if (!String(s, maxEach)) return false;
    return true;
}

// Reads a counted array, calling one for every element; minBytes is the element's width on the
// wire, which bounds the resize by the data left.
template <class T> bool WireReader::Array(std::vector<T>& out, bool (WireReader::*one)(T&), size_t minBytes)
{
    size_t n;
    if (!Count(n, WireLimits::kMaxArray, minBytes)) return false;
    out.resize(n);
    for (auto& e : out)
        if (!(this->*one)(e)) return false;
    return true;
}

bool WireReader::TypedValue(Value& v)
{
    uint8_t tag;
    // The tag is not checked here; an unknown one ends in the default case of BareValue.
    return U8(tag) && BareValue(v, static_cast<ValueType>(tag));
}

bool WireReader::BareValue(Value& v, ValueType type)
{
    // Each case reads into a local and assigns v only on success, so a failed read leaves v
    // unchanged.
    switch (type) {
    case ValueType::Int16: { int16_t x; if (!I16(x)) return false; v = x; return true; }
    case ValueType::Int32: { int32_t x; if (!I32(x)) return false; v = x; return true; }
    case ValueType::Int64: { int64_t x; if (!I64(x)) return false; v = x; return true; }
    case ValueType::Float: { float x; if (!F32(x)) return false; v = x; return true; }
    case ValueType::Bool: { bool x; if (!Bool(x)) return false; v = x; return true; }
    case ValueType::String: { std::string x; if (!String(x)) return false; v = std::move(x); return true; }
    case ValueType::Int16Array: { std::vector<int16_t> x; if (!Array(x, &WireReader::I16, 2)) return false; v = std::move(x); return true; }
    case ValueType::Int32Array: { std::vector<int32_t> x; if (!Array(x, &WireReader::I32, 4)) return false; v = std::move(x); return true; }
    case ValueType::Int64Array: { std::vector<int64_t> x; if (!Array(x, &WireReader::I64, 8)) return false; v = std::move(x); return true; }
    case ValueType::FloatArray: { std::vector<float> x; if (!Array(x, &WireReader::F32, 4)) return false; v = std::move(x); return true; }
    case ValueType::BoolArray: {
        size_t n;
        if (!Count(n, WireLimits::kMaxArray, 1)) return false;
        // vector<bool> has no real bool elements to pass by reference, so Array cannot fill it.
        std::vector<bool> x(n);
        for (size_t i = 0; i < n; ++i) {
            bool b;
            if (!Bool(b)) return false;
            x[i] = b;
        }
        v = std::move(x);
        return true;
    }
    case ValueType::StringArray: {
        std::vector<std::string> x;
        if (!Strings(x, WireLimits::kMaxArray, WireLimits::kMaxString)) return false;
        v = std::move(x);
        return true;
    }
    default: return false;
    }
}

bool WireReader::Values(ValueList& values)
{
    uint8_t n;
    // The smallest typed value is two bytes, a tag and a bool, so more values than half the
    // remaining bytes cannot be genuine.
    if (!U8(n) || n > WireLimits::kMaxValues || n > Remaining() / 2) return false;
    values.clear();
    values.resize(n);
    for (auto& v : values)
        if (!TypedValue(v)) return false;
    return true;
}

bool WireReader::Properties(PropertyMap& props)
{
    uint8_t n;
    if (!U8(n) || n > WireLimits::kMaxProperties) return false;
    props.clear();
    // Entries are added one by one with nothing allocated up front, so a false count simply fails
    // when the data runs out.
    for (uint8_t i = 0; i < n; ++i) {
        std::string key;
        Value v;
        if (!String(key, WireLimits::kMaxKey) || key.empty() || !TypedValue(v)) return false;
        // Keys come in ascending order, once each: one map has one encoding.
        if (!props.empty() && !(props.rbegin()->first < key)) return false;
        // The key is known to be greater than the last one, so the end is the right hint and no
        // search is needed.
        props.emplace_hint(props.end(), std::move(key), std::move(v));
    }
    return true;
}

}  // namespace common

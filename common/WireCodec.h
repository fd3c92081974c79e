#pragma once
// Byte codec of the real-time services: little-endian integers, length-prefixed strings and
// the typed values of remote calls and custom properties. Every size is bounded; a reader
// never reads past its buffer and reports malformed input instead of guessing.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/Value.h"

namespace common {

// Custom properties of a room or a member: key -> typed value.
using PropertyMap = std::map<std::string, Value>;

struct WireLimits {
    static constexpr size_t kMaxString = 2048;     // bytes of one string
    static constexpr size_t kMaxArray = 1024;      // entries of one array value
    static constexpr size_t kMaxValues = 32;       // arguments of one call
    static constexpr size_t kMaxKey = 32;          // bytes of a property key
    static constexpr size_t kMaxProperties = 32;   // entries of one property map
    static constexpr size_t kMaxList = 4096;       // entries of a list (rooms, members, channels)
    static constexpr size_t kMaxMessage = 256 * 1024;  // bytes of one message
};

// The wire tag of a value is its index in the Value variant.
enum class ValueType : uint8_t {
    Int16 = 0, Int32, Int64, Float, Bool, String,
    Int16Array, Int32Array, Int64Array, FloatArray, BoolArray, StringArray,
    Count
};
inline ValueType TypeOf(const Value& v) { return static_cast<ValueType>(v.index()); }
const char* ValueTypeName(ValueType type);

class WireWriter {
public:
    void U8(uint8_t v) { _bytes.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void F32(float v);
    void Bool(bool v) { U8(v ? 1 : 0); }
    // Seven bits a byte, low first: small numbers take one byte.
    void Varint(uint32_t v);
    // Longer than the limit marks the writer failed (the message must not be sent).
    void String(std::string_view s);
    void Strings(const std::vector<std::string>& list);
    void TypedValue(const Value& v);
    // The value without its type tag, for fields whose type both sides already know.
    void BareValue(const Value& v);
    void Values(const ValueList& values);
    void Properties(const PropertyMap& props);

    bool Ok() const { return _ok && _bytes.size() <= WireLimits::kMaxMessage; }
    const std::vector<uint8_t>& Bytes() const { return _bytes; }
    std::vector<uint8_t>& MutableBytes() { return _bytes; }

private:
    void Count(size_t n, size_t max);
    std::vector<uint8_t> _bytes;
    bool _ok = true;
};

class WireReader {
public:
    WireReader(const uint8_t* data, size_t size) : _p(data), _end(data + size) {}
    explicit WireReader(const std::vector<uint8_t>& bytes) : WireReader(bytes.data(), bytes.size()) {}

    bool U8(uint8_t& v);
    bool U16(uint16_t& v);
    bool U32(uint32_t& v);
    bool U64(uint64_t& v);
    bool I16(int16_t& v);
    bool I32(int32_t& v);
    bool I64(int64_t& v);
    bool F32(float& v);  // non-finite values are refused
    bool Bool(bool& v);  // only 0 or 1
    bool Varint(uint32_t& v, uint32_t max);  // refuses longer forms than the value needs
    bool String(std::string& s, size_t max = WireLimits::kMaxString);  // valid UTF-8 only
    bool Strings(std::vector<std::string>& list, size_t maxCount = WireLimits::kMaxList,
                 size_t maxEach = WireLimits::kMaxString);
    bool TypedValue(Value& v);
    bool BareValue(Value& v, ValueType type);
    bool Values(ValueList& values);
    bool Properties(PropertyMap& props);
    // A count followed by that many entries; refuses counts the remaining bytes cannot hold.
    bool Count(size_t& n, size_t max, size_t minEntryBytes);

    bool AtEnd() const { return _p == _end; }
    size_t Remaining() const { return static_cast<size_t>(_end - _p); }

private:
    template <class T> bool Array(std::vector<T>& out, bool (WireReader::*one)(T&), size_t minBytes);
    const uint8_t* _p;
    const uint8_t* _end;
};

}  // namespace common

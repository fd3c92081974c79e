#pragma once
// Gameplay numbers kept XOR-masked in memory against value scanners. Holders keep the
// interface; nothing masked here is ever stored or sent.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace game {

template <class T>
class ISecureValue {
public:
    virtual ~ISecureValue() = default;
    virtual T Value() const = 0;
    virtual void SetValue(T value) = 0;
};

class SecureInt final : public ISecureValue<int32_t> {
public:
    explicit SecureInt(int32_t v);
    int32_t Value() const override { return _value ^ seed; }
    void SetValue(int32_t v) override { _value = v ^ seed; }
    int32_t MaskedWord() const { return _value; }

private:
    int32_t _value;
    int32_t seed;
};

class SecureUInt final : public ISecureValue<uint32_t> {
public:
    explicit SecureUInt(uint32_t v);
    uint32_t Value() const override { return _value ^ seed; }
    void SetValue(uint32_t v) override { _value = v ^ seed; }
    uint32_t MaskedWord() const { return _value; }

private:
    uint32_t _value;
    uint32_t seed;
};

class SecureFloat final : public ISecureValue<float> {
public:
    explicit SecureFloat(float v);
    // The byte-wise XOR done on the whole word at once: the same bytes land in _buffer and
    // _bytes, without byte stores that would stall the following word load.
    float Value() const override
    {
        uint32_t word;
        std::memcpy(&word, _bytes.data(), 4);
        word ^= WordMask();
        std::memcpy(_buffer.data(), &word, 4);
        float v;
        std::memcpy(&v, &word, 4);
        return v;
    }
    void SetValue(float v) override
    {
        uint32_t word;
        std::memcpy(&word, &v, 4);
        word ^= WordMask();
        std::memcpy(_buffer.data(), &word, 4);
        std::memcpy(_bytes.data(), &word, 4);
    }
    void Xor(std::array<uint8_t, 4>& arr) const;
    const std::array<uint8_t, 4>& MaskedBytes() const { return _bytes; }

private:
    uint32_t WordMask() const { return seed * 0x01010101u; }
    std::array<uint8_t, 4> _bytes{};
    mutable std::array<uint8_t, 4> _buffer{};
    uint8_t seed;
};

namespace SecureValues {
std::unique_ptr<ISecureValue<int32_t>> Int(int32_t v);
std::unique_ptr<ISecureValue<uint32_t>> UInt(uint32_t v);
std::unique_ptr<ISecureValue<float>> Float(float v);
}  // namespace SecureValues

}  // namespace game

#pragma once
// Gameplay numbers kept XOR-masked in memory against value scanners. Holders keep the
// interface; nothing masked here is ever stored or sent.
#include <array>
#include <cstdint>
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
    float Value() const override;
    void SetValue(float v) override;
    void Xor(std::array<uint8_t, 4>& arr) const;
    const std::array<uint8_t, 4>& MaskedBytes() const { return _bytes; }

private:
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

#pragma once
// The reliable messages one side of a real-time connection sent the other, counted from the
// first, the newest of them kept while a seat may be taken back. After a reconnection the
// other side says how many it read, and the rest are sent again. Bounded: what no longer
// fits is forgotten, and a count that reaches back past it cannot be served.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace common {

class ReliableLog {
public:
    static constexpr size_t kMaxMessages = 2048;
    static constexpr size_t kMaxBytes = 256 * 1024;

    // Counts a message; keeps its bytes while keeping.
    void Add(const uint8_t* data, size_t size)
    {
        ++_count;
        if (!_keeping) return;
        _kept.emplace_back(data, data + size);
        _bytes += size;
        while (_kept.size() > kMaxMessages || _bytes > kMaxBytes) {
            _bytes -= _kept.front().size();
            _kept.pop_front();
        }
    }
    void Add(const std::vector<uint8_t>& bytes) { Add(bytes.data(), bytes.size()); }

    // From now on the bytes are kept; or no longer, and none are.
    void Keep(bool keeping)
    {
        _keeping = keeping;
        _kept.clear();
        _bytes = 0;
    }
    bool Keeping() const { return _keeping; }
    uint32_t Count() const { return _count; }

    // The messages after the first `read`; none when that claims more than was sent or
    // reaches back past what is kept.
    std::optional<std::vector<std::vector<uint8_t>>> After(uint32_t read) const
    {
        const uint32_t first = _count - static_cast<uint32_t>(_kept.size());  // messages before the kept ones
        if (!_keeping || read > _count || read < first) return std::nullopt;
        return std::vector<std::vector<uint8_t>>(_kept.begin() + (read - first), _kept.end());
    }

private:
    uint32_t _count = 0;
    bool _keeping = false;
    std::deque<std::vector<uint8_t>> _kept;
    size_t _bytes = 0;
};

}  // namespace common

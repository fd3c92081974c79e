#pragma once
// List helpers over std::vector. Equality is the element type's operator==.
// Out-of-range takes and picks from an empty list log an error line and throw
// std::out_of_range, leaving the list as it was.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Log.h"
#include "engine/core/Random.h"

namespace game::ListExtension {

namespace detail {
// Removes the first element equal to value; falls back to the given position for values
// that equal nothing, not even themselves (NaN).
template <class T> void RemoveFirstEqual(std::vector<T>& list, const T& value, size_t fallback)
{
    auto it = std::find(list.begin(), list.end(), value);
    list.erase(it != list.end() ? it : list.begin() + static_cast<std::ptrdiff_t>(fallback));
}
}  // namespace detail

template <class T> void AddToNotDuplicate(std::vector<T>& list, const T& t)
{
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}

// Keeps the first occurrence of each distinct element, in order.
template <class T> void RemoveDuplicate(std::vector<T>& list)
{
    std::vector<T> kept;
    kept.reserve(list.size());
    for (auto& item : list)
        if (std::find(kept.begin(), kept.end(), item) == kept.end()) kept.push_back(std::move(item));
    list = std::move(kept);
}

// Every position swaps with one drawn over the whole list (not Fisher-Yates).
template <class T> std::vector<T>& Shuffle(std::vector<T>& list)
{
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        int j = engine::Random::RangeInt(0, count);
        std::swap(list[i], list[j]);
    }
    return list;
}

// The element at targetNo; the first element equal to it is the one removed.
template <class T> T GetAndRemove(std::vector<T>& list, int targetNo)
{
    const int count = static_cast<int>(list.size());
    if (targetNo < 0 || targetNo >= count) {
        common::Log::Error("リストの範囲を超えています！(ListCount : " + std::to_string(count) +
                           ", No : " + std::to_string(targetNo) + ")");
        throw std::out_of_range("list index " + std::to_string(targetNo) + " out of range " +
                                std::to_string(count));
    }
    T value = list[targetNo];
    detail::RemoveFirstEqual(list, value, static_cast<size_t>(targetNo));
    return value;
}

template <class T> T Pop(std::vector<T>& list) { return GetAndRemove(list, static_cast<int>(list.size()) - 1); }
template <class T> T Dequeue(std::vector<T>& list) { return GetAndRemove(list, 0); }

namespace detail {
template <class T> size_t RandomIndex(const std::vector<T>& list)
{
    if (list.empty()) {
        common::Log::Error("リストが空です！");
        throw std::out_of_range("pick from an empty list");
    }
    return static_cast<size_t>(engine::Random::RangeInt(0, static_cast<int>(list.size())));
}
}  // namespace detail

template <class T> T GetAtRandom(const std::vector<T>& list) { return list[detail::RandomIndex(list)]; }

template <class T> T GetAndRemoveAtRandom(std::vector<T>& list)
{
    const size_t index = detail::RandomIndex(list);
    T value = list[index];
    detail::RemoveFirstEqual(list, value, index);
    return value;
}

}  // namespace game::ListExtension

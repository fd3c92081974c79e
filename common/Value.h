#pragma once
// A typed value of a remote call or a call by method name. The set of types is closed:
// receivers take exactly the declared types, never a conversion.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace common {

using Value = std::variant<int16_t, int32_t, int64_t, float, bool, std::string,
                           std::vector<int16_t>, std::vector<int32_t>, std::vector<int64_t>,
                           std::vector<float>, std::vector<bool>, std::vector<std::string>>;
using ValueList = std::vector<Value>;

}  // namespace common

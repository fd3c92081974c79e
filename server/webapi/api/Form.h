#pragma once
// application/x-www-form-urlencoded bodies, decoded with bounds: a clear failure instead of
// a half-read form.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/PlainText.h"
#include "common/WebApi.h"

namespace server::webapi {

inline constexpr size_t kMaxBodyBytes = common::kWebDefaultMaxBody;
inline constexpr size_t kMaxFormFields = 16;
inline constexpr size_t kMaxFieldNameBytes = 32;

class Form {
public:
    // None for a malformed body: bad percent escapes, an empty or over-long name, a name
    // given twice, too many fields, or a body over maxBytes (each call has its own limit).
    static std::optional<Form> Parse(std::string_view body, size_t maxBytes = kMaxBodyBytes);

    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // The decoded value, or none.
    const std::string* Find(std::string_view name) const;
    size_t Size() const { return _fields.size(); }

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

// Field checks.
// The value has the declared field's kind and lies in its range.
bool FieldValid(const common::WebField& field, std::string_view value);
// Every declared field is valid, and present unless optional.
bool FieldsValid(std::span<const common::WebField> fields, const Form& form);
// Decimal integer in [lo, hi]: optional sign only for negatives, no blanks, no leading '+'.
std::optional<long long> ParseInteger(std::string_view text, long long lo, long long hi);
using common::IsPlainText;
// Printable ASCII without blanks, minLen..maxLen bytes.
bool IsPrintableAscii(std::string_view text, size_t minLen, size_t maxLen);

}  // namespace server::webapi

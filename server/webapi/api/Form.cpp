#include "server/webapi/api/Form.h"

#include <algorithm>
#include <charconv>

#include "common/TimeText.h"


namespace server::webapi {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Decode(std::string_view in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= in.size()) return false;
            int hi = HexValue(in[i + 1]);
            int lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

}  // namespace

std::optional<Form> Form::Parse(std::string_view body, size_t maxBytes)
{
    if (body.size() > maxBytes) return std::nullopt;
    Form form;
    if (body.empty()) return form;
    size_t pos = 0;
    for (;;) {
        size_t amp = body.find('&', pos);
        const bool last = amp == std::string_view::npos;
        std::string_view piece = body.substr(pos, last ? std::string_view::npos : amp - pos);
        if (piece.empty()) {
            if (last) break;  // a trailing '&'
            return std::nullopt;
        }
        if (form._fields.size() >= kMaxFormFields) return std::nullopt;
        size_t eq = piece.find('=');
        std::string name;
        std::string value;
        if (!Decode(piece.substr(0, eq), name)) return std::nullopt;
        if (eq != std::string_view::npos && !Decode(piece.substr(eq + 1), value)) return std::nullopt;
        if (name.empty() || name.size() > kMaxFieldNameBytes || form.Has(name)) return std::nullopt;
        form._fields.emplace_back(std::move(name), std::move(value));
        if (last) break;
        pos = amp + 1;
    }
    return form;
}

const std::string* Form::Find(std::string_view name) const
{
    for (const auto& [n, v] : _fields)
        if (n == name) return &v;
    return nullptr;
}

std::optional<long long> ParseInteger(std::string_view text, long long lo, long long hi)
{
    if (text.empty() || text.size() > 20) return std::nullopt;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

bool FieldValid(const common::WebField& field, std::string_view value)
{
    using common::WebFieldKind;
    const auto min = static_cast<size_t>(std::max<int64_t>(0, field.min));
    const auto max = static_cast<size_t>(std::max<int64_t>(0, field.max));
    switch (field.kind) {
    case WebFieldKind::Integer: return ParseInteger(value, field.min, field.max).has_value();
    case WebFieldKind::Text: return common::IsPlainText(value, min, max);
    case WebFieldKind::TextLines: return common::IsPlainText(value, min, max, true);
    case WebFieldKind::Ascii: return IsPrintableAscii(value, min, max);
    case WebFieldKind::LoginId: return IsPrintableAscii(value, min, max) && value.find(':') == std::string_view::npos;
    case WebFieldKind::LocalTime: return common::ParseLocalTime(value).has_value();
    case WebFieldKind::Any: return true;
    }
    return false;
}

bool FieldsValid(std::span<const common::WebField> fields, const Form& form)
{
    for (const auto& field : fields) {
        const std::string* value = form.Find(field.name);
        if (!value ? !field.optional : !FieldValid(field, *value)) return false;
    }
    return true;
}

bool IsPrintableAscii(std::string_view text, size_t minLen, size_t maxLen)
{
    if (text.size() < minLen || text.size() > maxLen) return false;
    for (char c : text)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

}  // namespace server::webapi

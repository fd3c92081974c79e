#include "server/webapi/api/HtmlText.h"

#include <cstdint>

#include "common/PlainText.h"

namespace server::webapi {

std::string EscapeHtml(std::string_view text)
{
    const std::string plain = common::KeepPlainText(text, SIZE_MAX);
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace server::webapi

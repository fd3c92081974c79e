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

std::string HtmlPageStart(std::string_view lang, std::string_view title, std::string_view style)
{
    std::string html = "<!DOCTYPE html><html lang=\"" + EscapeHtml(lang) +
                       "\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    html += EscapeHtml(title);
    html += "</title><style>";
    html += style;
    html += "</style></head><body>";
    return html;
}

}  // namespace server::webapi

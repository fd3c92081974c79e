#include "server/webapi/http/ForwardedFor.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <stdexcept>

namespace server::webapi {

namespace {
std::optional<std::string> Canonical(const std::string& text)
{
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(text, ec);
    if (ec) return std::nullopt;
    return address.to_string();
}

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}
}  // namespace

ForwardedFor::ForwardedFor(const std::string& trusted)
{
    std::string word;
    for (size_t i = 0; i <= trusted.size(); ++i) {
        const char c = i < trusted.size() ? trusted[i] : ' ';
        if (c != ',' && c != ' ' && c != '\t') {
            word += c;
            continue;
        }
        if (word.empty()) continue;
        auto address = Canonical(word);
        if (!address) throw std::runtime_error("webapi_trusted_proxies: " + word + " is not an IP address");
        _trusted.push_back(*address);
        word.clear();
    }
}

bool ForwardedFor::Trusted(const HttpRequest& request) const
{
    return std::find(_trusted.begin(), _trusted.end(), request.remoteAddress) != _trusted.end();
}

bool ForwardedFor::ViaHttps(const HttpRequest& request) const
{
    if (!Trusted(request)) return false;
    const auto values = request.HeaderValues("X-Forwarded-Proto");
    return !values.empty() && Trimmed(values.back()) == "https";
}

std::optional<std::string> ForwardedFor::ClientOf(const HttpRequest& request) const
{
    if (!Trusted(request)) return std::nullopt;
    const auto values = request.HeaderValues("X-Forwarded-For");
    if (values.empty()) return std::nullopt;
    const std::string& last = values.back();
    const auto comma = last.rfind(',');
    return Canonical(Trimmed(comma == std::string::npos ? last : last.substr(comma + 1)));
}

}  // namespace server::webapi

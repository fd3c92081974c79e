#include "engine/web/WebRequest.h"

#include "engine/core/Engine.h"
#include "engine/web/WebBackend.h"

namespace engine {

std::string WebForm::Encode() const
{
    std::string out;
    for (const auto& [name, value] : _fields) {
        // Fields a=1 and b="x y" become a=1&b=x%20y: a space turns into %20, not a plus.
        if (!out.empty()) out += '&';
        out += UrlEncode(name);
        out += '=';
        out += UrlEncode(value);
    }
    return out;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form, std::vector<WebHeader> headers)
{
    auto r = std::make_shared<WebRequest>();
    r->_post = true;
    r->_url = std::move(url);
    r->_requestBody = form.Encode();
    r->_requestHeaders = std::move(headers);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url)
{
    auto r = std::make_shared<WebRequest>();
    r->_url = std::move(url);
    return r;
}

void WebRequest::Send(const std::shared_ptr<WebRequest>& request)
{
    if (auto* backend = Engine::Current().Get<WebBackend>()) return backend->Start(request);
    // The request is then already done when Send returns, so callers see the failure on their
    // first poll.
    request->Finish(0, "", {}, "no web backend");
}

void WebRequest::Finish(long status, std::string text, std::vector<WebHeader> headers, std::string error)
{
    _status = status;
    _text = std::move(text);
    _responseHeaders = std::move(headers);
    _error = std::move(error);
    _done = true;
}

}  // namespace engine

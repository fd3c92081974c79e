#pragma once
// Web requests: form posts with headers and plain gets, run by the engine's web backend and
// advanced once per frame; the caller polls IsDone() (usually from a resumable task).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/UrlEncode.h"

namespace engine {

class Engine;

struct WebHeader {
    std::string name;
    std::string value;
};

// Fields in the order they were added, sent as application/x-www-form-urlencoded.
class WebForm {
public:
    void AddField(std::string name, std::string value) { _fields.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return _fields; }
    std::string Encode() const;

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

using common::UrlEncode;

class WebRequest {
public:
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form, std::vector<WebHeader> headers = {});
    static std::shared_ptr<WebRequest> Get(std::string url);

    // Starts the transfer on the current engine's web backend.
    static void Send(const std::shared_ptr<WebRequest>& request);

    bool IsPost() const { return _post; }
    const std::string& Url() const { return _url; }
    const std::string& RequestBody() const { return _requestBody; }
    const std::vector<WebHeader>& RequestHeaders() const { return _requestHeaders; }

    bool IsDone() const { return _done; }
    // "" when the transfer succeeded; otherwise what went wrong (no connection, time-out,
    // an HTTP status of 400 or more).
    const std::string& Error() const { return _error; }
    long Status() const { return _status; }
    const std::string& Text() const { return _text; }
    const std::vector<WebHeader>& ResponseHeaders() const { return _responseHeaders; }

    // Backends report the outcome here.
    void Finish(long status, std::string text, std::vector<WebHeader> headers, std::string error);

private:
    bool _post = false;
    std::string _url;
    std::string _requestBody;
    std::vector<WebHeader> _requestHeaders;
    bool _done = false;
    long _status = 0;
    std::string _text;
    std::vector<WebHeader> _responseHeaders;
    std::string _error;
};

}  // namespace engine

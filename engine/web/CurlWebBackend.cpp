/*
 * Runs web requests through one libcurl multi handle without blocking a frame. Start configures a
 * transfer and adds it, BeginFrame moves all of them forward and hands finished ones to
 * WebRequest::Finish, and OnBody and OnHeader collect the reply in between. The map owns each
 * Transfer on the heap, because libcurl holds plain pointers to it until Release. Requests still
 * running when the backend is destroyed are dropped without a Finish call.
 */
#include <curl/curl.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "common/Log.h"
#include "engine/web/WebBackend.h"

namespace engine {

namespace {

// Replies are small texts; anything far larger is a broken or hostile server.
constexpr size_t kMaxResponseBytes = 4u << 20;
constexpr size_t kMaxResponseHeaders = 100;
// The transfer limit covers the whole request, connecting included.
constexpr long kConnectTimeoutMs = 10'000;
constexpr long kTransferTimeoutMs = 30'000;

// Must stay at one address while its handle lives: libcurl writes into errorText and passes the
// object to both callbacks.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::vector<WebHeader> responseHeaders;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// Called many times per reply, with pieces that are not zero-terminated. The size is checked
// before appending, so the body never exceeds the limit, and tooLarge lets BeginFrame tell this
// abort from other write errors.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > kMaxResponseBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// Called once per header line. Skipped lines return n as well, since any other count would abort
// the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        t->responseHeaders.clear();  // a new response (after 100 Continue): its own headers
        return n;
    }
    // Splits at the first colon only, so "X: a:b" gives "X" and "a:b". The blank line that ends
    // the headers has no colon and is ignored.
    size_t colon = line.find(':');
    if (colon == std::string::npos || t->responseHeaders.size() >= kMaxResponseHeaders) return n;
    std::string value = line.substr(colon + 1);
    size_t start = value.find_first_not_of(" \t");
    value = start == std::string::npos ? "" : value.substr(start);
    t->responseHeaders.push_back({line.substr(0, colon), value});
    return n;
}

// Global setup has to come before other libcurl calls; call_once keeps a second backend from
// repeating it.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlWebBackend::Impl {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;

    // The order matters: a handle leaves the multi handle before its cleanup, and the header list
    // is freed only after the handle that uses it. The map entry is left to the caller.
    void Release(Transfer& t)
    {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
    }
};

CurlWebBackend::CurlWebBackend() : _impl(std::make_unique<Impl>())
{
    GlobalInit();
    _impl->multi = curl_multi_init();
}

CurlWebBackend::~CurlWebBackend()
{
    for (auto& [easy, t] : _impl->transfers) _impl->Release(*t);
    _impl->transfers.clear();
    // Last, once no transfer is attached any more.
    curl_multi_cleanup(_impl->multi);
}

size_t CurlWebBackend::InFlight() const { return _impl->transfers.size(); }

// When setup fails, Finish is called from inside this method, so a caller may get its result
// before Start returns.
void CurlWebBackend::Start(std::shared_ptr<WebRequest> request)
{
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->easy = curl_easy_init();
    if (!t->easy || !_impl->multi) {
        t->request->Finish(0, "", {}, "cannot start a web request");
        if (t->easy) curl_easy_cleanup(t->easy);
        return;
    }
    const WebRequest& r = *t->request;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, r.Url().c_str());
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, kTransferTimeoutMs);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    // Without this libcurl waits for a 100 Continue before sending larger forms.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& h : r.RequestHeaders()) {
        // Header values come from our own code, but a line break would start a new header.
        if (h.value.find_first_of("\r\n") != std::string::npos || h.name.find_first_of("\r\n:") != std::string::npos)
            continue;
        t->headers = curl_slist_append(t->headers, (h.name + ": " + h.value).c_str());
    }
    // libcurl keeps the pointer and does not copy the list, so the Transfer holds it until
    // Release.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (r.IsPost()) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size has to be set before the body: COPYPOSTFIELDS copies that many bytes at once,
        // and without it would stop at the first zero byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.RequestBody().size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.RequestBody().c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(_impl->multi, e) != CURLM_OK) {
        t->request->Finish(0, "", {}, "cannot start a web request");
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headers);
        return;
    }
    _impl->transfers.emplace(e, std::move(t));
    // Start connecting now; the rest happens frame by frame.
    int running = 0;
    curl_multi_perform(_impl->multi, &running);
}

void CurlWebBackend::BeginFrame()
{
    if (_impl->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(_impl->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(_impl->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = _impl->transfers.find(msg->easy_handle);
        if (it == _impl->transfers.end()) continue;
        // Taken out of the map before Finish runs, since Finish may lead to a new Start that
        // changes the map.
        std::unique_ptr<Transfer> t = std::move(it->second);
        _impl->transfers.erase(it);
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        // Read before Release, as the message does not outlive the handle's removal. Our own size
        // error comes first, then libcurl's detailed text, then its general one. A status such as
        // 404 is a success to libcurl, so it is turned into an error here, and the body is still
        // passed on.
        if (msg->data.result != CURLE_OK) {
            error = t->tooLarge ? "response too large"
                    : t->errorText[0] ? t->errorText
                                      : curl_easy_strerror(msg->data.result);
        } else if (status >= 400) {
            error = "HTTP " + std::to_string(status);
        }
        _impl->Release(*t);
        t->request->Finish(status, std::move(t->body), std::move(t->responseHeaders), std::move(error));
    }
}

}  // namespace engine

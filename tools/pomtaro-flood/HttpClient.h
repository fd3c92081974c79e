#pragma once
// A small blocking HTTP/1.1 client for the flood tool: one kept-alive connection, an
// optional source address (any of 127/8 on loopback, so that attackers and the honest
// client come from different addresses) and a deadline per request.
#include <initializer_list>
#include <string>
#include <utility>

namespace flood {

// A TCP connection to host:port from `source` (empty: any), or -1. Non-blocking when asked.
int OpenConnection(const std::string& host, int port, const std::string& source, bool nonBlocking, double timeout);

// A web API form: the client key first (or last) and the fields, values as given.
std::string Form(std::initializer_list<std::pair<const char*, std::string>> fields, const std::string& key, bool keyLast);

class HttpClient {
public:
    HttpClient(std::string host, int port, std::string source = "");
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    struct Response {
        int status = 0;  // 0: no answer (see error)
        std::string headers;
        std::string body;
        std::string error;
    };
    // A form post (or a GET when body is empty and post is false) on the kept connection,
    // reopened when the server has closed it.
    Response Request(bool post, const std::string& path, const std::string& body, const std::string& cookie,
                     double timeout);
    void Close();

    // The session cookie as the game keeps it from a reply's Set-Cookie header, or "".
    static std::string CookieOf(const Response& response);

private:
    Response Once(const std::string& request, double timeout, bool& retry);

    std::string _host;
    int _port;
    std::string _source;
    int _fd = -1;
    bool _reused = false;
};

}  // namespace flood

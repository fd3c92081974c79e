#pragma once
// When a real-time node tells the web API its figures for the operators (every few seconds,
// not on every link question), and the address it names itself by.
#include <limits>
#include <string>

namespace server {

class NodeReports {
public:
    static constexpr double kEverySeconds = 2;

    // After the service has bound its port.
    void Bound(int port);
    const std::string& Address() const { return _address; }
    // True once per interval, from the service's loop.
    bool Due(double now);
    // When the next one is due, so that an idle loop wakes for it.
    double Next() const;

private:
    std::string _address;
    double _next = 0;
};

}  // namespace server

#pragma once
// A network service that pomtaro-server runs: started on a port (0 picks one), then run
// until stopped from another thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Settings.h"

namespace server {

class Service {
public:
    virtual ~Service() = default;
    virtual const char* Name() const = 0;
    // Binds; returns the port bound. Throws std::runtime_error when it cannot.
    virtual int Start(int port) = 0;
    // Serves until Stop(); returns when stopped.
    virtual void Run() = 0;
    // Safe to call from any thread.
    virtual void Stop() = 0;
};

struct ServiceKind {
    const char* name;
    common::SettingKey<int> port;  // the setting that holds its port
    std::function<std::unique_ptr<Service>(const common::Settings&)> make;
};

// Every service pomtaro-server knows, in start order.
const std::vector<ServiceKind>& ServiceKinds();

}  // namespace server

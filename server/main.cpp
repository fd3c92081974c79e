// pomtaro-server SERVICE: runs one service, or "all" of them in one process.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Log.h"
#include "common/Settings.h"
#include "server/Service.h"

namespace {

// Signals are taken by a thread of their own (sigwait), so Stop() never runs in a handler.
void StopOnSignal(std::vector<server::Service*> services)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    int sig = 0;
    sigwait(&set, &sig);
    for (auto* s : services) s->Stop();
}

void Usage()
{
    std::cout << "usage: pomtaro-server SERVICE [--config FILE] [--port N] [--data-dir DIR]\n"
                 "       pomtaro-server all [--webapi-port N] [--room-port N] [--chat-port N] ...\n"
                 "services:";
    for (const auto& k : server::ServiceKinds()) std::cout << " " << k.name;
    std::cout << " all\n\nsettings (JSON config keys; POMTARO_<KEY> overrides one):\n"
              << common::Settings::Describe();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        Usage();
        return argc < 2 ? 2 : 0;
    }
    std::string which = argv[1];
    std::string configFile;
    std::vector<std::pair<std::string, std::string>> overrides;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "missing value for " << arg << "\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--config") configFile = value();
        else if (arg == "--data-dir") overrides.emplace_back("data_dir", value());
        else if (arg == "--port") overrides.emplace_back("port", value());
        else if (arg.rfind("--", 0) == 0 && arg.size() > 7 && arg.substr(arg.size() - 5) == "-port") {
            std::string key = arg.substr(2);
            for (auto& c : key)
                if (c == '-') c = '_';
            overrides.emplace_back(key, value());
        } else if (arg == "--help") {
            Usage();
            return 0;
        } else {
            std::cerr << "unknown argument " << arg << "\n";
            return 2;
        }
    }

    std::vector<const server::ServiceKind*> kinds;
    for (const auto& k : server::ServiceKinds())
        if (which == "all" || which == k.name) kinds.push_back(&k);
    if (kinds.empty()) {
        std::cerr << "unknown service " << which << "\n";
        Usage();
        return 2;
    }

    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    try {
        common::Settings settings = common::Settings::Load(configFile);
        for (auto& [key, v] : overrides) {
            if (key == "port") {
                if (which == "all") throw std::runtime_error("all takes --webapi-port, --room-port and --chat-port");
                settings.Set(kinds.front()->portKey, v);
            } else {
                settings.Set(key, v);
            }
        }
        std::vector<std::unique_ptr<server::Service>> services;
        for (const auto* k : kinds) {
            auto s = k->make(settings);
            int port = s->Start(settings.GetInt(k->portKey));
            std::printf("listening %s %d\n", k->name, port);
            std::fflush(stdout);
            services.push_back(std::move(s));
        }
        std::vector<server::Service*> raw;
        for (auto& s : services) raw.push_back(s.get());
        std::thread(StopOnSignal, raw).detach();
        std::vector<std::thread> threads;
        for (auto& s : services) threads.emplace_back([&s] { s->Run(); });
        for (auto& t : threads) t.join();
    } catch (const std::exception& e) {
        common::Log::Error(e.what());
        return 1;
    }
    return 0;
}

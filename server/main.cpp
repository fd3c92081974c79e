// pomtaro-server SERVICE: runs one service, or "all" of them in one process.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/Log.h"
#include "common/Settings.h"
#include "server/Service.h"
#include "server/metrics/MetricsService.h"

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

std::string OwnWebApiUrl(const common::Settings& settings, int port)
{
    std::string host = settings.Get("webapi_bind");
    if (host.empty() || host == "0.0.0.0" || host == "::") host = "127.0.0.1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(port);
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

// The flags of the command line as settings; a usage error (exit 2) names what is wrong.
struct CommandLine {
    std::string configFile;
    std::vector<std::pair<std::string, std::string>> settings;  // key, value
};

std::optional<CommandLine> ParseCommandLine(const std::string& which, const std::vector<const server::ServiceKind*>& kinds,
                                            const std::vector<std::string>& args, std::string& error)
{
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i + 1 >= args.size()) {
            error = arg.rfind("--", 0) == 0 ? "missing value for " + arg : "unknown argument " + arg;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        std::string key;
        if (arg == "--config") {
            line.configFile = value;
            continue;
        }
        if (arg == "--data-dir") key = "data_dir";
        else if (arg == "--port" && kinds.size() == 1) key = kinds.front()->portKey;
        else if (kinds.size() > 1)
            for (const auto* k : kinds)
                if (arg == "--" + std::string(k->name) + "-port") key = k->portKey;
        if (key.empty()) {
            const bool portFlag =
                arg == "--port" || (arg.size() > 7 && arg.rfind("--", 0) == 0 && arg.substr(arg.size() - 5) == "-port");
            error = !portFlag ? "unknown argument " + arg
                    : which == "all" ? "all takes --webapi-port, --room-port and --chat-port, not " + arg
                                     : which + " takes --port, not " + arg;
            return std::nullopt;
        }
        try {
            common::Settings().Set(key, value);  // checked now, so that a bad value is a usage error
        } catch (const std::runtime_error& e) {
            error = arg + ": " + e.what();
            return std::nullopt;
        }
        line.settings.emplace_back(key, value);
    }
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        Usage();
        return argc < 2 ? 2 : 0;
    }
    const std::string which = argv[1];
    std::vector<const server::ServiceKind*> kinds;
    for (const auto& k : server::ServiceKinds())
        if (which == "all" || which == k.name) kinds.push_back(&k);
    if (kinds.empty()) {
        std::cerr << "pomtaro-server: unknown service " << which << "\n";
        Usage();
        return 2;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        }
    std::string error;
    auto line = ParseCommandLine(which, kinds, args, error);
    if (!line) {
        std::cerr << "pomtaro-server: " << error << "\n";
        return 2;
    }

    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    try {
        common::Settings settings = common::Settings::Load(line->configFile);
        for (auto& [key, v] : line->settings) settings.Set(key, v);
        std::vector<std::unique_ptr<server::Service>> services;
        for (const auto* k : kinds) {
            auto s = k->make(settings);
            int port = s->Start(settings.GetInt(k->portKey));
            std::printf("listening %s %d\n", k->name, port);
            std::fflush(stdout);
            // The real-time services of one process link to its own web API, on the port it bound.
            if (which == "all" && std::string(k->name) == "webapi") settings.Set("link_url", OwnWebApiUrl(settings, port));
            services.push_back(std::move(s));
        }
        // One port for the figures of every service of this process.
        if (server::metrics::MetricsService::Wanted(settings)) {
            std::vector<std::string> names;
            for (const auto* k : kinds) names.emplace_back(k->name);
            auto s = std::make_unique<server::metrics::MetricsService>(settings, names);
            std::printf("listening metrics %d\n", s->Start(settings.GetInt("metrics_port")));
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

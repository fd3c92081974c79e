// pomtaro-server SERVICE: runs one service, or "all" of them in one process.
#include <pthread.h>

#include <csignal>
#include <functional>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/CommandLine.h"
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
    // Waits for the first of the two signals; main has blocked both, so one that came during
    // startup is still pending and is taken here.
    sigwait(&set, &sig);
    for (auto* s : services) s->Stop();
}

std::string OwnWebApiUrl(const common::Settings& settings, int port)
{
    std::string host = settings.Get(common::setting::webapi_bind);
    if (host.empty() || host == "0.0.0.0" || host == "::") host = "127.0.0.1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(port);
}

// The flags of the command line: each but --config stands for a setting, checked as it is
// read so that a bad value is a usage error (exit 2).
struct CommandLine {
    std::string configFile;
    std::vector<std::function<void(common::Settings&)>> settings;
};

common::CommandLine ServerCommandLine(const std::string& which, const std::vector<const server::ServiceKind*>& kinds,
                                      CommandLine& line)
{
    auto setting = [&line](const std::string& flag, auto key) {
        return [&line, flag, key](const std::string& value) {
            try {
                common::Settings().Set(key, value);
            } catch (const std::runtime_error& e) {
                throw std::invalid_argument(flag + ": " + e.what());
            }
            line.settings.push_back([key, value](common::Settings& s) { s.Set(key, value); });
        };
    };
    std::string services = "services:";
    for (const auto& k : server::ServiceKinds()) services += std::string(" ") + k.name;
    common::CommandLine flags("usage: pomtaro-server SERVICE [--config FILE] [--port N] [--data-dir DIR]\n"
                              "       pomtaro-server all [--webapi-port N] [--room-port N] [--chat-port N] ...");
    flags.ConfigFile(line.configFile)
        .Option("--data-dir", "DIR", "the data directory (setting data_dir)", setting("--data-dir", common::setting::data_dir))
        .Option("--port", "N", "the port of one service (its setting SERVICE_port; 0 picks a free one)",
                [=](const std::string& value) {
                    if (kinds.size() != 1)
                        throw std::invalid_argument("all takes --webapi-port, --room-port and --chat-port, not --port");
                    setting("--port", kinds.front()->port)(value);
                });
    for (const auto& k : server::ServiceKinds()) {
        const std::string flag = "--" + std::string(k.name) + "-port";
        flags.Option(flag, "N", std::string("with all: the ") + k.name + " service's port (setting " +
                                    common::SettingName(k.port) + ")",
                     [=, &k](const std::string& value) {
                         if (kinds.size() == 1) throw std::invalid_argument(which + " takes --port, not " + flag);
                         setting(flag, k.port)(value);
                     });
    }
    return flags.Text(services + " all").ListSettings();
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLine line;
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::cout << ServerCommandLine("", {}, line).Usage();
        return argc < 2 ? 2 : 0;
    }
    const std::string which = argv[1];
    std::vector<const server::ServiceKind*> kinds;
    for (const auto& k : server::ServiceKinds())
        if (which == "all" || which == k.name) kinds.push_back(&k);
    if (kinds.empty()) {
        std::cerr << "pomtaro-server: unknown service " << which << "\n";
        std::cout << ServerCommandLine(which, kinds, line).Usage();
        return 2;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    common::CommandLine flags = ServerCommandLine(which, kinds, line);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << flags.Usage();
            return 0;
        }
    try {
        flags.Parse(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "pomtaro-server: " << e.what() << "\n";
        return 2;
    }

    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    try {
        common::Settings settings = common::Settings::Load(line.configFile);
        for (const auto& set : line.settings) set(settings);
        std::vector<std::unique_ptr<server::Service>> services;
        for (const auto* k : kinds) {
            auto s = k->make(settings);
            int port = s->Start(settings.Get(k->port));
            std::printf("listening %s %d\n", k->name, port);
            std::fflush(stdout);
            // The real-time services of one process link to its own web API, on the port it bound.
            if (which == "all" && std::string(k->name) == "webapi") settings.Set(common::setting::link_url, OwnWebApiUrl(settings, port));
            services.push_back(std::move(s));
        }
        // One port for the figures of every service of this process.
        if (server::metrics::MetricsService::Wanted(settings)) {
            std::vector<std::string> names;
            for (const auto* k : kinds) names.emplace_back(k->name);
            auto s = std::make_unique<server::metrics::MetricsService>(settings, names);
            std::printf("listening metrics %d\n", s->Start(*settings.Get(common::setting::metrics_port)));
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

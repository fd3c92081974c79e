/*
 * Sends each log line either to the calling thread's sink or, under one lock, to stderr with a
 * level prefix.
 */
#include "common/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace common::Log {

namespace {
thread_local Sink t_sink;
std::atomic<bool> g_quiet{false};
std::mutex g_stderr;

const char* Prefix(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void Write(LogLevel level, const std::string& line)
{
    // Tested before the quiet flag, so a sink still receives info lines while quiet, with the
    // level separate and no prefix.
    if (t_sink) {
        t_sink(level, line);
        return;
    }
    if (level == LogLevel::Info && g_quiet) return;
    // Keeps lines from different threads whole.
    std::lock_guard lock(g_stderr);
    std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
}

void Info(const std::string& line) { Write(LogLevel::Info, line); }
void Warning(const std::string& line) { Write(LogLevel::Warning, line); }
void Error(const std::string& line) { Write(LogLevel::Error, line); }
void SetThreadSink(Sink sink) { t_sink = std::move(sink); }
void SetQuiet(bool quiet) { g_quiet = quiet; }

}  // namespace common::Log

#pragma once
// The process log: one line per message on stderr. Tests and tools can capture the lines
// of their own thread.
#include <functional>
#include <string>

namespace common {

enum class LogLevel { Info, Warning, Error };

namespace Log {

void Info(const std::string& line);
void Warning(const std::string& line);
void Error(const std::string& line);
void Write(LogLevel level, const std::string& line);

// Lines written on this thread go to sink instead of stderr while it is set.
using Sink = std::function<void(LogLevel, const std::string&)>;
void SetThreadSink(Sink sink);

// Off by default for tests that expect noise; info lines are dropped while quiet.
void SetQuiet(bool quiet);

}  // namespace Log

}  // namespace common

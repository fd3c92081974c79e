#pragma once
// pomtaro-flood MODE ARGS...: each mode floods one service the way an attacker with one
// ordinary machine would, and measures an honest client beside it. Modes are listed in
// main.cpp, one line each.
#include <string>
#include <vector>

namespace flood {

struct FloodMode {
    const char* name;
    const char* usage;  // the arguments after the mode's name, and what they do
    int (*run)(const std::vector<std::string>& args);
};

// Each mode's entry point: 0 when it ran, 2 for bad arguments, 1 when it could not run.
int RunWebApi(const std::vector<std::string>& args);
int RunRoom(const std::vector<std::string>& args);
int RunChat(const std::vector<std::string>& args);
int RunCheat(const std::vector<std::string>& args);

}  // namespace flood

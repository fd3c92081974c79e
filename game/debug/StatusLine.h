#pragma once
// The one JSON line a headless run prints at exit: {"scene":...,"frame":N,"fading":...,
// "loginState":...,"roomState":...,"popup":...,"popups":N}.
// Fields are only ever added, after the existing ones.
#include <string>

namespace game {

std::string StatusLine();

}  // namespace game

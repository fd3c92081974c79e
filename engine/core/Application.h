#pragma once
// Application-level facilities of the current engine.
#include <string>

namespace engine::Application {

void SetTargetFrameRate(int fps);
int TargetFrameRate();
void SetRunInBackground(bool run);
bool RunInBackground();
inline constexpr int kSleepNever = -1;
void SetSleepTimeout(int timeout);
int SleepTimeout();

// The per-application persistent data directory, created on first use.
std::string PersistentDataPath();
// A desktop build (a keyboard at hand), not a phone's.
bool IsDesktop();
// The app's version text (setting app_version).
std::string Version();
// Opens an http(s) URL in the desktop's browser, without a shell. False when refused.
bool OpenURL(const std::string& url);
// Opens an existing folder in the desktop's file manager, without a shell.
bool OpenFolder(const std::string& path);

}  // namespace engine::Application

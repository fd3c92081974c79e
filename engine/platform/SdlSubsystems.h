#pragma once
// SDL starts and stops its subsystems without locks, and a process has one video driver and
// one mixer. Every client engine of the process starts and stops SDL's parts under this lock.
#include <mutex>

namespace engine {

std::mutex& SdlSubsystemMutex();

}  // namespace engine

/*
 * Holds the process's one SDL lock, created thread-safely on first use.
 */
#include "engine/platform/SdlSubsystems.h"

namespace engine {

std::mutex& SdlSubsystemMutex()
{
    static std::mutex m;
    return m;
}

}  // namespace engine

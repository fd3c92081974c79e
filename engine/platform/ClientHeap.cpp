#include "engine/platform/ClientHeap.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ConfigureClientHeap()
{
#if defined(__GLIBC__)
    // Blocks from 128 KiB up get mappings of their own (setting it turns the sliding threshold
    // off), and the heap's free top goes back once 1 MiB of it is unused.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace engine

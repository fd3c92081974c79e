/*
 * Shows the C library's heap counters and the kernel's page counts as three lines of text,
 * refreshed on every Update. ProcessMemory gathers the process totals and Format turns all the
 * figures into text.
 */
#include "game/debug/DebugShowMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace game {

namespace {

// 256 of 1024 gives "25.0"; a whole of 0 gives "0.0" instead of a division by zero.
std::string Percent(size_t part, size_t whole)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", whole ? static_cast<double>(part) * 100.0 / static_cast<double>(whole) : 0.0);
    return buf;
}

// Resident and reserved (virtual) bytes of the process.
void ProcessMemory(size_t& resident, size_t& reserved)
{
    // Zeroed first, so a failed read leaves both at 0.
    resident = reserved = 0;
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, residentPages = 0;
    if (!(statm >> pages >> residentPages)) return;
    // statm counts pages: 1000 pages of 4096 bytes are 4096000 bytes.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    reserved = pages * page;
    resident = residentPages * page;
}

}  // namespace

std::string DebugShowMemory::Format(size_t heapUsed, size_t heapSize, size_t allocated, size_t reserved, float frameTime)
{
    char fps[32];
    // A frame time of 0.02 shows as 50.0, and 0 shows as 0.0.
    std::snprintf(fps, sizeof fps, "%.1f", frameTime > 0 ? 1.0 / frameTime : 0.0);
    return "mono:" + std::to_string(heapUsed / 1024) + "/" + std::to_string(heapSize / 1024) + " kb(" +
           Percent(heapUsed, heapSize) + "%)\ntotal:" + std::to_string(allocated / 1024) + "/" +
           std::to_string(reserved / 1024) + " kb(" + Percent(allocated, reserved) + "%)\nFPS " + fps;
}

void DebugShowMemory::Update()
{
    engine::Text* t = _totalMemory.Get();
    if (!t) return;
    struct mallinfo2 heap = mallinfo2();
    size_t resident = 0, reserved = 0;
    ProcessMemory(resident, reserved);
    // Blocks mapped on their own (hblkhd) are not part of the arena, so they are added to both the
    // used and the total figure.
    t->text = Format(heap.uordblks + heap.hblkhd, heap.arena + heap.hblkhd, resident, reserved,
                     Engine::Current().GetTime().unscaledDeltaTime);
}

}  // namespace game

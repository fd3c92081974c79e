#pragma once
// How the client's process allocates memory. The renderer (software GL above all) frees and
// allocates buffers of several megabytes at every window size; glibc's default then raises its
// threshold for mapping blocks of their own to the largest one freed, so later ones are cut
// from the heap, and the freed holes stay resident. A fixed threshold gives each large block a
// mapping of its own that goes back to the system when it is freed.
namespace engine {

// Process-wide; called once by a client with a display, before its renderer starts.
void ConfigureClientHeap();

}  // namespace engine

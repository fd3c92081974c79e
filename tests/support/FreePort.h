#pragma once
// A loopback TCP port nobody listens on right now, for a private server a test starts.

namespace testing_support {

// Throws std::runtime_error when none can be found.
int FreePort();

}  // namespace testing_support

#pragma once
// The store's own figures, on either backend (pomtaro_webapi_store_*): how long a call waited
// before its work began (a read for a free connection or its batch's turn, a write for its
// writer to take its batch), and the reads and writes that failed.
#include <chrono>
#include <exception>

namespace server::webapi {

enum class StoreCall { Read, Write };

class StoreFigures {
public:
    using Clock = std::chrono::steady_clock;

    // Makes the figures appear (at zero) before the first call.
    static void Show();
    static void Waited(StoreCall call, Clock::time_point since);
    static void Failed(StoreCall call);
    // Logs the failed read and counts it.
    static void ReadFailed(const std::exception& e);
};

}  // namespace server::webapi

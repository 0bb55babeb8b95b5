#include "support/main_loop.h"

#include "core/signal.h"

namespace quelvaris::testing {

bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const gint64 deadline = g_get_monotonic_time() + timeout.count() * 1000;
    // Wakes the loop every 10 ms so the deadline is honoured while nothing else happens.
    auto tick = SourceHandle::timeout(std::chrono::milliseconds(10), [] { return true; });
    while (!condition()) {
        if (g_get_monotonic_time() >= deadline)
            return false;
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

void runFor(std::chrono::milliseconds duration) {
    const gint64 end = g_get_monotonic_time() + duration.count() * 1000;
    runUntil([&] { return g_get_monotonic_time() >= end; }, duration + std::chrono::seconds(1));
}

} // namespace quelvaris::testing

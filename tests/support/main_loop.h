#pragma once
// Driving the main context from tests.

#include <chrono>
#include <functional>

#include <glib.h>

#include "core/task.h"

namespace quelvaris::testing {

// Runs the main context until the condition holds or the time is up; says whether it holds.
bool runUntil(const std::function<bool()>& condition,
              std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs the main context for a while. Only to show that something does not happen, and only after
// an event that proves it had its chance (a later message from the page has arrived, say); every
// other wait is a runUntil on the event itself.
void runFor(std::chrono::milliseconds duration);

// Runs the main context until the task ends, then gives its outcome (rethrowing its exception).
template <class T>
T runTask(Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    if (!runUntil([&] { return task.done(); }, timeout))
        throw std::runtime_error("task did not finish in time");
    return task.result();
}

} // namespace quelvaris::testing

/*
 * Starts a program from its argument vector without waiting for it. A spawn failure is reported
 * through check, and a child watch reaps the process whenever it exits.
 */
#include "plugins/process_launcher.h"

#include <glib.h>

#include "core/errors.h"

namespace quelvaris {

void SpawnProcessLauncher::start(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // g_spawn_async needs a null-terminated array of mutable C strings. The pointers borrow from
    // argv, which outlives the call.
    args.push_back(nullptr);
    GError* error = nullptr;
    GPid pid = 0;
    // DO_NOT_REAP_CHILD keeps the pid valid for the child watch below, which then becomes
    // responsible for reaping it.
    g_spawn_async(nullptr, args.data(), nullptr,
                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                  &pid, &error);
    check(error);
    // Reap the child whenever it ends; nobody waits for it.
    g_child_watch_add(
        pid, [](GPid p, gint, gpointer) { g_spawn_close_pid(p); }, nullptr);
}

} // namespace quelvaris

#pragma once
// A GLib critical is GLib refusing what it was handed: as fatal in the fuzz targets as in the
// tests. GLib's own fatal path raises SIGTRAP, which libFuzzer does not catch; abort() leaves the
// input.

#include <cstdlib>

#include <glib.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_log_set_default_handler(
        [](const char* domain, GLogLevelFlags level, const char* message, gpointer) {
            g_printerr("%s: %s\n", domain ? domain : "", message);
            if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR))
                std::abort();
        },
        nullptr);
    return 0;
}

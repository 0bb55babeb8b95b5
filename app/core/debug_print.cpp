/*
 * Default diagnostic hook, sending messages to GLib's debug log.
 */
#include "core/debug_print.h"

#include <glib.h>

namespace quelvaris {

DebugPrintCallback debugPrint = [](std::string_view message) {
    // The precision bound prints exactly size bytes, since a string_view need not end in a null.
    g_debug("%.*s", static_cast<int>(message.size()), message.data());
};

} // namespace quelvaris

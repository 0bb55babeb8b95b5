/*
 * Holds the process-wide plug-in registry pointer without owning it; lookups before setPlugins
 * throw.
 */
#include "core/platform.h"

namespace quelvaris {

namespace {
Plugins* registry = nullptr;
}

Plugins& plugins() {
    if (!registry)
        throw std::logic_error("no plug-ins registered");
    return *registry;
}

void setPlugins(Plugins* r) {
    registry = r;
}

} // namespace quelvaris

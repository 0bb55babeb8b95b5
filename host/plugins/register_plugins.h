#pragma once
#include "core/platform.h"

namespace quelvaris {

// Registers the platform plug-ins this build implements, in their fixed order.
void RegisterGeneratedPlugins(Plugins& registry);

} // namespace quelvaris

#pragma once
#include <string_view>

namespace quelvaris {

// The app's diagnostic print hook. Start-up replaces it by one that prints nothing.
using DebugPrintCallback = void (*)(std::string_view message);
extern DebugPrintCallback debugPrint;

} // namespace quelvaris

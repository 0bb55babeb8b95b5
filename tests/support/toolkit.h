#pragma once
// The toolkit's start in a test program. Each program links one of the two definitions: the GTK one
// (toolkit.cpp) or the display-free one (no_toolkit.cpp).

namespace quelvaris::testing {

void startToolkit();

} // namespace quelvaris::testing

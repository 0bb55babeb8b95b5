#include "support/toolkit.h"

namespace quelvaris::testing {

// The display-free programs link no toolkit.
void startToolkit() {}

} // namespace quelvaris::testing

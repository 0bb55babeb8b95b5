/*
 * Holds the root navigator's key in a function-local static made on first call.
 */
#include "services/navigation_keys.h"

namespace quelvaris {

GlobalKey& rootNavigatorKey() {
    static GlobalKey key;
    return key;
}

} // namespace quelvaris

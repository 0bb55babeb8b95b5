/*
 * Gives the single process-wide Hosts, built from the build-time configuration on first use.
 */
#include "core/hosts.h"

#include "quelvaris/config.h"

namespace quelvaris {

Hosts& hosts() {
    static Hosts h{config::portalHost, config::editorHost, config::portalDomain};
    return h;
}

} // namespace quelvaris

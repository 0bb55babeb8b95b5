#pragma once
#include <string>
#include <string_view>

#include "core/hosts.h"

namespace quelvaris {

// Whether a frame of this origin (as the frame itself serializes it, "https://host[:port]") may use
// the page bridge: only the portal's and the editor's own pages may.
bool origenAdmitido(std::string_view origen, const Hosts& hosts);

// Whether a window request for this address may open: web addresses, and blob documents that the
// portal itself made. Everything else is ignored like an empty request.
bool ventanaAdmitida(const std::string& url, const Hosts& hosts);

} // namespace quelvaris

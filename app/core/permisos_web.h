#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quelvaris {

// What a page may ask the person for.
enum class Permiso { notificaciones, camara, microfono, ubicacion };

// The host (with its port when it is not 443) of an address of the portal or the editor, in the
// form the hosts are stored in; none for an address of any other origin, including plain HTTP on
// the same host.
std::optional<std::string> hostPropio(std::string_view url);

// The preferences key of the answer for one host and kind. The kind is a fixed word without a
// colon and the host comes last, so no two pairs share a key.
std::string clavePermiso(std::string_view host, Permiso permiso);

} // namespace quelvaris

#pragma once
#include <optional>
#include <string>

#include "core/bytes.h"
#include "core/gobject.h"

namespace quelvaris {

// One print request from a page: either a PDF document or the address of the page that asked.
struct Impresion {
    std::optional<Bytes> pdf;
    std::optional<std::string> url;

    // Reads a print message (null reads as empty); nothing when it is no print request. Takes the
    // text as the engine hands it over, so that a large PDF is decoded in place and kept in that
    // same memory rather than copied.
    static std::optional<Impresion> desde(GCharPtr mensaje);
};

} // namespace quelvaris

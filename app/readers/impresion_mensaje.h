#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quelvaris {

// One print request from a page: either a PDF document or the address of the page that asked.
struct Impresion {
    std::optional<std::vector<std::uint8_t>> pdf;
    std::optional<std::string> url;

    // Reads a print message; nothing when it is no print request. Takes the text by value so that a
    // large PDF is decoded in place rather than copied.
    static std::optional<Impresion> desde(std::string mensaje);
};

} // namespace quelvaris

#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "core/gobject.h"

namespace quelvaris {

// Bytes held once and handed on without copying: a decoded document goes from the message that
// carried it to the printer in the same memory.
class Bytes {
public:
    explicit Bytes(GBytesPtr bytes) : _bytes(std::move(bytes)) {}

    const std::uint8_t* data() const {
        return static_cast<const std::uint8_t*>(g_bytes_get_data(_bytes.get(), nullptr));
    }
    std::size_t size() const { return g_bytes_get_size(_bytes.get()); }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size(); }
    GBytes* get() const { return _bytes.get(); }

    friend bool operator==(const Bytes& a, std::span<const std::uint8_t> b) {
        return std::ranges::equal(a, b);
    }

private:
    GBytesPtr _bytes;
};

} // namespace quelvaris

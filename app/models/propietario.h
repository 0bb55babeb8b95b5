#pragma once

namespace quelvaris {

// An owner of a property in a community.
struct Propietario {
    int id = 0;
};

} // namespace quelvaris

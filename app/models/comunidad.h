#pragma once

namespace quelvaris {

// An owners' community.
struct Comunidad {
    int id = 0;
};

} // namespace quelvaris

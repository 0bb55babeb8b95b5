/*
 * An expense and an income entry, each known only by its id.
 */
#pragma once

namespace quelvaris {

struct Gasto {
    int id = 0;
};

struct Ingreso {
    int id = 0;
};

} // namespace quelvaris

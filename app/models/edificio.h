#pragma once

namespace quelvaris {

struct Edificio {
    int id = 0;
};

} // namespace quelvaris

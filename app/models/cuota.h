#pragma once

namespace quelvaris {

// A fee as it was charged in a past period.
struct CuotaHistorico {
    int id = 0;
};

// An extraordinary fee, levied once beside the ordinary ones.
struct Extraordinario {
    int id = 0;
};

} // namespace quelvaris

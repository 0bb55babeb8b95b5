#pragma once

namespace quelvaris {

// A supplier's invoice not yet paid.
struct FacturaPendiente {
    int id = 0;
};

} // namespace quelvaris

#pragma once

namespace quelvaris {

// A bank as the portal lists it.
struct Banco {
    int id = 0;
};

// A community's account at a bank.
struct CuentaBanco {
    int id = 0;
};

// A bookkeeping account of a community's finances.
struct Cuenta {
    int id = 0;
};

// One entry on an account.
struct Movimiento {
    int id = 0;
};

} // namespace quelvaris

#include "screens/impresion.h"

namespace quelvaris {

// Stand-in until print handling is built: print messages are ignored.
Task<> imprimir(std::string, PrintTarget) { co_return; }

} // namespace quelvaris

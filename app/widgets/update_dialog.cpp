#include "widgets/update_dialog.h"

namespace quelvaris {

// Stand-in until the update check is built: nothing is offered.
Task<> comprobarActualizaciones(Gtk::Overlay&, ProviderScope&) { co_return; }

} // namespace quelvaris

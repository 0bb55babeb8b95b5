#pragma once
#include <gtk/gtk.h>

namespace quelvaris {

// Gives the window the size and maximised state it had when it last closed, and keeps them in the
// preferences store from now on: when a resize has settled and when the window closes. Reading
// does not hold up start-up; until it completes the window keeps the size it was made with.
void recordarTamano(GtkWindow* ventana);

} // namespace quelvaris

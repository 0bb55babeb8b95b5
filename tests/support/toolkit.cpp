#include "support/toolkit.h"

#include <adwaita.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "theme_style.h"

namespace quelvaris::testing {

// GTK, libadwaita and the app's look where there is a display; without one the program runs its
// display-free tests.
void startToolkit() {
    if (!g_getenv("DISPLAY") && !g_getenv("WAYLAND_DISPLAY"))
        return;
    if (gtk_init_check()) {
        adw_init();
        Gtk::init_gtkmm_internals();
        // The app's look, as its root installs it.
        installThemeStyle(gdk_display_get_default());
    }
}

} // namespace quelvaris::testing

#pragma once
#include <string>

#include <gtkmm.h>

namespace quelvaris {

// The name assistive technologies read for a control, in the current language.
inline void setNombreAccesible(Gtk::Widget& control, const std::string& nombre) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(control.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   nombre.c_str(), -1);
}

} // namespace quelvaris

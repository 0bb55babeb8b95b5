/*
 * Test helpers that list the visible message dialogs among GTK's top-level windows, and find a
 * button in a widget tree by its exact label.
 */
#pragma once
// Finding the app's message dialogs on screen and answering them through their buttons.

#include <string>
#include <vector>

#include <adwaita.h>

#include "core/gobject.h"

namespace quelvaris::testing {

inline std::vector<AdwMessageDialog*> dialogos() {
    std::vector<AdwMessageDialog*> out;
    GListModel* ventanas = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(ventanas); ++i) {
        // g_list_model_get_item returns a new reference, which adopt drops at the end of each
        // pass. The pointers collected therefore hold no reference of their own.
        auto ventana = adopt(static_cast<GtkWidget*>(g_list_model_get_item(ventanas, i)));
        if (ADW_IS_MESSAGE_DIALOG(ventana.get()) && gtk_widget_get_visible(ventana.get()))
            out.push_back(ADW_MESSAGE_DIALOG(ventana.get()));
    }
    return out;
}

inline GtkWidget* botonCon(GtkWidget* raiz, const std::string& etiqueta) {
    // Searches depth first and returns the first match. Buttons without a label are skipped
    // because gtk_button_get_label returns null for them.
    if (GTK_IS_BUTTON(raiz) && gtk_button_get_label(GTK_BUTTON(raiz)) &&
        etiqueta == gtk_button_get_label(GTK_BUTTON(raiz)))
        return raiz;
    for (auto* hijo = gtk_widget_get_first_child(raiz); hijo;
         hijo = gtk_widget_get_next_sibling(hijo))
        if (auto* b = botonCon(hijo, etiqueta))
            return b;
    return nullptr;
}

} // namespace quelvaris::testing

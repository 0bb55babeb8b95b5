#include "widgets/foco_capas.h"

namespace quelvaris {

namespace {

constexpr const char* claveFoco = "quelvaris-foco-de-capa";

} // namespace

void setFocoDeCapa(Gtk::Widget& capa, Gtk::Widget& foco) {
    g_object_set_data(G_OBJECT(capa.gobj()), claveFoco, foco.gobj());
}

void enfocarCapaSuperior(Gtk::Overlay& capas) {
    // The overlays follow the main child, drawn in their order: the last visible one is on top.
    Gtk::Widget* superior = nullptr;
    for (auto* capa = capas.get_first_child(); capa; capa = capa->get_next_sibling())
        if (capa->get_visible())
            superior = capa;
    // Tab and clicks no longer bring the focus into a layer that cannot take it.
    for (auto* capa = capas.get_first_child(); capa; capa = capa->get_next_sibling())
        capa->set_can_focus(capa == superior);
    // Under a modal layer of an outer overlay nothing here takes the focus yet: the outer layer's
    // owner calls again once it has gone.
    for (auto* w = capas.get_parent(); w; w = w->get_parent())
        if (!w->get_can_focus())
            return;
    // Not in a window yet: the window gives the focus to the first widget that takes it, which is
    // in the top layer now.
    if (!superior || !capas.get_root())
        return;
    auto* foco = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(superior->gobj()), claveFoco));
    if (foco && GTK_IS_OVERLAY(foco))
        return enfocarCapaSuperior(*Glib::wrap(GTK_OVERLAY(foco)));
    if (!foco || !gtk_widget_grab_focus(foco))
        superior->child_focus(Gtk::DirectionType::TAB_FORWARD);
}

} // namespace quelvaris

#pragma once
#include <gtkmm.h>
#include <webkit/webkit.h>

#include "core/provider_scope.h"
#include "core/signal.h"

namespace quelvaris {

// The find bar over a view's page: Ctrl+F over the view opens it with the keyboard in its field,
// Enter and the arrows go to the next and previous match, Escape closes it and gives the keyboard
// back to the page.
class Buscador : public Gtk::Box {
public:
    // Puts itself over `sobre`, which holds the view.
    Buscador(Gtk::Overlay& sobre, WebKitWebView* vista, ProviderScope& scope);

    void abrir();
    void cerrar();

    Gtk::SearchEntry& entrada() { return _entrada; }
    // Whether the last search found nothing.
    bool sinResultados() const { return _sinResultados.get_visible(); }
    // Matches of the last search that found something.
    guint coincidencias() const { return _coincidencias; }

private:
    void _buscar();
    void _textos();

    WebKitWebView* _vista;
    ProviderScope& _scope;
    WebKitFindController* _find;
    Gtk::SearchEntry _entrada;
    Gtk::Label _sinResultados;
    Gtk::Button _anterior;
    Gtk::Button _siguiente;
    Gtk::Button _cerrar;
    guint _coincidencias = 0;
    SignalConnection _encontrado;
    SignalConnection _noEncontrado;
};

} // namespace quelvaris

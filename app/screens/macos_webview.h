#pragma once
#include <functional>
#include <optional>
#include <string>

#include <gtkmm.h>
#include <webkit/webkit.h>

#include "core/change_notifier.h"
#include "core/gobject.h"
#include "core/provider_scope.h"
#include "core/signal.h"
#include "core/task.h"
#include "screens/permisos.h"
#include "screens/recuperacion.h"

namespace quelvaris {

class Buscador;

// An integer with listeners; its owner adds one to make a portal view reload. The value itself
// means nothing beyond having changed.
class Recarga : public ChangeNotifier {
public:
    int value() const { return _value; }
    void incrementar() {
        ++_value;
        notifyListeners();
    }

private:
    int _value = 0;
};

// One web address in an embedded web view, with the page scripts and the page-to-app handlers. With
// a window action it also intercepts the page's links, pop-ups and editor frames.
class MacOSWebview : public Gtk::Overlay {
public:
    using OnVentana = std::function<void(std::string)>;

    // The address is loaded once, now; the view never takes another one from its owner.
    MacOSWebview(ProviderScope& scope, const std::string& url, OnVentana onVentana = {},
                 Recarga* recarga = nullptr);
    ~MacOSWebview() override;

    WebKitWebView* controller() const { return _controller.get(); }
    bool cargando() const { return _cargando; }
    Buscador& buscador() { return *_buscador; }

    enum class Zoom { acercar, alejar, restablecer };
    void zoom(Zoom paso);

private:
    void _recargar();
    void _setCargando(bool cargando);
    bool _mensaje(JSCValue* mensaje, WebKitScriptMessageReply* respuesta);
    bool _cargaFallida(const char* uri, GError* error);
    void _mostrarError(const char* uri, bool sinConexion);

    ProviderScope& _scope;
    OnVentana _onVentana;
    bool _cargando = true;
    Ref<WebKitUserContentManager> _contenido;
    Ref<WebKitWebView> _controller;
    Gtk::Spinner _progreso;
    sigc::connection _escuchaRecarga;
    SignalConnection _mensajes;
    SignalConnection _cargaCambiada;
    SignalConnection _cargaFallo;
    SignalConnection _politica;
    std::optional<Permisos> _permisos;
    SignalConnection _notificaciones;
    SignalConnection _menu;
    Buscador* _buscador = nullptr;
    SignalConnection _ventanasNuevas;
    std::optional<Recuperacion> _recuperacion;
    Lifetime _lifetime;
};

} // namespace quelvaris

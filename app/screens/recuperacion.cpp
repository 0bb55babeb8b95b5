#include "screens/recuperacion.h"

namespace quelvaris {

Recuperacion::Recuperacion(WebKitWebView* vista, std::function<void()> mostrarError)
    : _mostrarError(std::move(mostrarError)) {
    _senal = connectSignal<void(WebKitWebView*, WebKitWebProcessTerminationReason)>(
        vista, "web-process-terminated",
        [this](WebKitWebView* v, WebKitWebProcessTerminationReason) { _terminado(v); });
}

void Recuperacion::_terminado(WebKitWebView* vista) {
    // Every reason counts the same: the page is gone and the view would otherwise stay frozen.
    const auto ahora = std::chrono::steady_clock::now();
    if (_recargada && ahora - *_recargada < ventana) {
        _recargada.reset();
        _mostrarError();
        return;
    }
    _recargada = ahora;
    // The engine starts a new web process for the reload.
    webkit_web_view_reload(vista);
}

} // namespace quelvaris

#pragma once
#include <functional>
#include <string>

#include <webkit/webkit.h>

#include "core/signal.h"

namespace quelvaris {

// A web notification as it goes to the desktop.
struct NotificacionEscritorio {
    std::string id;
    std::string titulo;
    std::string cuerpo;
    // The application action that brings the window to the front, with the id as its target.
    std::string accion;
};

// Shows the page's web notifications of a view as desktop notifications of this application;
// activating one brings the view's window to the front and tells the page it was clicked. Web
// processes started from then on know the answers stored for the portal and the editor, so that
// their pages read them in Notification.permission from the first script on.
[[nodiscard]] SignalConnection mostrarNotificaciones(WebKitWebView* vista);

// Replaces the desktop with another receiver (tests); an empty function restores the desktop.
void setEnvioNotificaciones(std::function<void(const NotificacionEscritorio&)> envio);

} // namespace quelvaris

#pragma once
#include <functional>
#include <string>

#include <webkit/webkit.h>

#include "core/signal.h"
#include "core/task.h"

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
// activating one brings the view's window to the front and tells the page it was clicked.
[[nodiscard]] SignalConnection mostrarNotificaciones(WebKitWebView* vista);

// Reads the remembered notification answers of the portal and the editor, so that new web processes
// start with them (the page's Notification.permission after a restart). Never fails.
Task<> cargarPermisosNotificacion();

// Takes an answer given now into the state that new web processes start with.
void recordarPermisoNotificacion(const std::string& host, bool concedido);

// Replaces the desktop with another receiver (tests); an empty function restores the desktop.
void setEnvioNotificaciones(std::function<void(const NotificacionEscritorio&)> envio);

} // namespace quelvaris

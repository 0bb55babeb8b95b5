#pragma once
#include <webkit/webkit.h>

#include "core/provider_scope.h"
#include "core/signal.h"
#include "core/task.h"

namespace quelvaris {

// Answers a view's permission requests. Pages of the portal and the editor ask the person once per
// host and kind (notifications, camera, microphone, location) in a dialog, and the answer is kept
// in the preferences store; every other origin is denied without asking. Other requests keep the
// engine's default.
class Permisos {
public:
    Permisos(WebKitWebView* vista, ProviderScope& scope);
    Permisos(const Permisos&) = delete;
    Permisos& operator=(const Permisos&) = delete;
    ~Permisos();

private:
    bool _peticion(WebKitPermissionRequest* peticion);

    WebKitWebView* _vista;
    ProviderScope& _scope;
    SignalConnection _peticiones;
    Lifetime _lifetime;
};

} // namespace quelvaris

#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include <webkit/webkit.h>

#include "core/signal.h"

namespace quelvaris {

// Brings a view back after its web process has ended (a crash, the memory limit, a kill): the page
// reloads once by itself, and when the process ends again soon after, `mostrarError` shows the
// error page instead, so that a page that keeps crashing does not reload forever.
class Recuperacion {
public:
    // A second end within this time of the reload shows the error page.
    static constexpr std::chrono::seconds ventana{30};

    Recuperacion(WebKitWebView* vista, std::function<void()> mostrarError);

private:
    void _terminado(WebKitWebView* vista);

    std::function<void()> _mostrarError;
    std::optional<std::chrono::steady_clock::time_point> _recargada;
    SignalConnection _senal;
};

} // namespace quelvaris

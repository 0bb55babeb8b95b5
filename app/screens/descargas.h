#pragma once
#include <list>
#include <memory>
#include <string>

#include <adwaita.h>
#include <webkit/webkit.h>

#include "core/provider_scope.h"
#include "core/signal.h"

namespace quelvaris {

// Saves every download of the web views' session in the user's downloads folder, under the name
// the server or the page gives, never over another file, and tells about it in the notice bar:
// its progress while it takes a while, then the result with a button that opens the file.
class Descargas {
public:
    Descargas(ProviderScope& scope, AdwToastOverlay* avisos);
    ~Descargas();
    Descargas(const Descargas&) = delete;
    Descargas& operator=(const Descargas&) = delete;

    // The user's downloads folder; the home folder when none is set.
    static std::string carpeta();

    // A view's answer to a response it cannot show is to download it (the engine's own answer is
    // to drop it). Says whether it answered.
    static bool decidirRespuesta(WebKitPolicyDecision* decision, WebKitPolicyDecisionType tipo);

private:
    class Descarga;

    ProviderScope& _scope;
    AdwToastOverlay* _avisos;
    // Each download until it ended and its last notice went.
    std::list<std::unique_ptr<Descarga>> _descargas;
    SignalConnection _abrir;
    SignalConnection _iniciada;
};

} // namespace quelvaris

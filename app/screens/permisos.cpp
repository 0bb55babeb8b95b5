/*
 * Decides a view's requests for notifications, location, camera and microphone. A request is
 * mapped to its kinds and the page's host is checked. A detached task then reads the stored answer
 * for each kind: one stored denial denies, stored grants for every kind allow, and the rest are
 * asked in one modal dialog shared by all requests for the same host and unanswered kinds. The
 * person's answer goes to every waiting request and is then stored per kind.
 */
#include "screens/permisos.h"

#include <adwaita.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/gobject.h"
#include "core/permisos_web.h"
#include "core/platform.h"
#include "providers/traducciones_provider.h"

namespace quelvaris {

namespace {

// An empty result means the request is none of the handled kinds and goes back to the engine; a
// user-media request for both devices gives two kinds, camera first.
std::vector<Permiso> pedidos(WebKitPermissionRequest* peticion) {
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(peticion))
        return {Permiso::notificaciones};
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(peticion))
        return {Permiso::ubicacion};
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(peticion)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(peticion);
        // Sharing the screen is none of the kinds asked for here.
        if (webkit_user_media_permission_is_for_display_device(media))
            return {};
        std::vector<Permiso> out;
        if (webkit_user_media_permission_is_for_video_device(media))
            out.push_back(Permiso::camara);
        if (webkit_user_media_permission_is_for_audio_device(media))
            out.push_back(Permiso::microfono);
        return out;
    }
    return {};
}

std::string reemplazar(std::string_view texto, std::string_view marca, const std::string& valor) {
    std::string out(texto);
    if (auto pos = out.find(marca); pos != std::string::npos)
        out.replace(pos, marca.size(), valor);
    return out;
}

// A list of two can only be camera and microphone, since pedidos gives two kinds only for user
// media. The caller passes a non-empty list, so front() is valid.
std::string_view clavePregunta(const std::vector<Permiso>& permisos) {
    if (permisos.size() == 2)
        return "permiso_camara_microfono";
    switch (permisos.front()) {
    case Permiso::notificaciones:
        return "permiso_notificaciones";
    case Permiso::camara:
        return "permiso_camara";
    case Permiso::microfono:
        return "permiso_microfono";
    case Permiso::ubicacion:
        return "permiso_ubicacion";
    }
    return {};
}

// One question on screen; every request for the same host and kinds waits for its answer.
struct Pregunta {
    // Empty until the dialog answers; once set, later answers are ignored and new waiters skip the
    // wait.
    std::optional<bool> concedido;
    Event respondida;
    Ref<GtkWindow> dialogo;
    SignalConnection respuesta;
    SignalConnection destruido;

    // Answered at most once; the waiters go on from the main loop, outside the dialog's signals.
    void responder(bool si) {
        if (concedido)
            return;
        concedido = si;
        // The shared pointer from yo keeps the question alive until the deferred notification has
        // run.
        detach(avisarLuego(yo.lock()));
    }
    std::weak_ptr<Pregunta> yo;

    static Task<> avisarLuego(std::shared_ptr<Pregunta> pregunta) {
        co_await sleep_for(std::chrono::milliseconds(0));
        pregunta->respondida.notifyAll();
    }
};

// Questions on screen, keyed by the preference keys of the unanswered kinds, each followed by a
// newline; for a host asking camera and microphone the key is the camera key, a newline, the
// microphone key and a newline.
std::map<std::string, std::shared_ptr<Pregunta>>& enCurso() {
    static std::map<std::string, std::shared_ptr<Pregunta>> m;
    return m;
}

std::shared_ptr<Pregunta> preguntar(GtkWindow* padre, const std::string& host,
                                    const std::vector<Permiso>& permisos,
                                    const Translations& textos) {
    auto pregunta = std::make_shared<Pregunta>();
    pregunta->yo = pregunta;
    auto cuerpo = reemplazar(texto(textos, clavePregunta(permisos)), "{host}", host);
    auto* dialogo = adw_message_dialog_new(padre, cuerpo.c_str(),
                                           std::string(texto(textos, "permiso_recordar")).c_str());
    pregunta->dialogo = retain(GTK_WINDOW(dialogo));
    auto* md = ADW_MESSAGE_DIALOG(dialogo);
    adw_message_dialog_add_responses(
        md, "bloquear", std::string(texto(textos, "permiso_bloquear")).c_str(), "permitir",
        std::string(texto(textos, "permiso_permitir")).c_str(), nullptr);
    adw_message_dialog_set_response_appearance(md, "permitir", ADW_RESPONSE_SUGGESTED);
    // Escape, the window's close button and a window that goes without an answer all block.
    adw_message_dialog_set_close_response(md, "bloquear");
    pregunta->respuesta = connectSignal<void(AdwMessageDialog*, const char*)>(
        dialogo, "response", [p = pregunta.get()](AdwMessageDialog*, const char* respuesta) {
            p->responder(std::string_view(respuesta) == "permitir");
        });
    // A dialog destroyed without a response counts as a denial; after a real response this call
    // changes nothing, because responder answers once.
    pregunta->destruido = connectSignal<void(GtkWidget*)>(
        dialogo, "destroy", [p = pregunta.get()](GtkWidget*) { p->responder(false); });
    gtk_window_set_modal(GTK_WINDOW(dialogo), TRUE);
    gtk_window_present(GTK_WINDOW(dialogo));
    return pregunta;
}

Task<> decidir(Ref<WebKitPermissionRequest> peticion, Ref<WebKitWebView> vista, std::string host,
               std::vector<Permiso> permisos, const Translations* textos, Alive alive) {
    auto& store = *plugins().preferences;
    std::vector<Permiso> sinRespuesta;
    for (auto permiso : permisos) {
        std::optional<bool> recordado;
        try {
            // A failed read counts as no stored answer, so that kind is asked again.
            recordado = co_await store.getBool(clavePermiso(host, permiso));
        } catch (const std::exception& e) {
            g_warning("Permission answer not read: %s", e.what());
        }
        // One stored denial denies the whole request, without asking about the other kinds.
        if (recordado == false) {
            webkit_permission_request_deny(peticion.get());
            co_return;
        }
        if (!recordado)
            sinRespuesta.push_back(permiso);
    }
    if (sinRespuesta.empty()) {
        webkit_permission_request_allow(peticion.get());
        co_return;
    }

    std::string clave;
    for (auto permiso : sinRespuesta)
        clave += clavePermiso(host, permiso) + "\n";
    // When no question is on screen, operator[] creates an empty entry, and that empty pointer
    // tells this request to show the dialog itself.
    auto& pendiente = enCurso()[clave];
    auto pregunta = pendiente;
    // True when this request opens the question; only that request erases the entry, returns focus
    // and stores the answer.
    const bool preguntaEsta = !pregunta;
    if (preguntaEsta) {
        auto* ventana = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(vista.get())));
        // With the view gone or not in a window, there is nobody to ask; the new entry is removed
        // so that a later request can ask.
        if (!alive || !ventana) {
            enCurso().erase(clave);
            webkit_permission_request_deny(peticion.get());
            co_return;
        }
        pregunta = pendiente = preguntar(ventana, host, sinRespuesta, *textos);
    }
    if (!pregunta->concedido)
        co_await pregunta->respondida.wait();
    const bool concedido = *pregunta->concedido;
    if (!preguntaEsta) {
        concedido ? webkit_permission_request_allow(peticion.get())
                  : webkit_permission_request_deny(peticion.get());
        co_return;
    }

    // The entry is erased before the writes, so a request that comes while they run starts a new
    // question if the store has no answer yet.
    enCurso().erase(clave);
    concedido ? webkit_permission_request_allow(peticion.get())
              : webkit_permission_request_deny(peticion.get());
    // The dialog had the keyboard; the page gets it back.
    if (alive)
        gtk_widget_grab_focus(GTK_WIDGET(vista.get()));
    for (auto permiso : sinRespuesta) {
        try {
            co_await store.setBool(clavePermiso(host, permiso), concedido);
        } catch (const std::exception& e) {
            // The answer holds for this request; the page will ask again next time.
            g_warning("Permission answer not stored: %s", e.what());
        }
    }
}

} // namespace

Permisos::Permisos(WebKitWebView* vista, ProviderScope& scope) : _vista(vista), _scope(scope) {
    _peticiones = connectSignal<gboolean(WebKitWebView*, WebKitPermissionRequest*)>(
        vista, "permission-request", [this](WebKitWebView*, WebKitPermissionRequest* peticion) {
            return gboolean(_peticion(peticion));
        });
}

Permisos::~Permisos() = default;

// True means the request has been taken, and it is then answered either here or by the task; false
// leaves it to the engine.
bool Permisos::_peticion(WebKitPermissionRequest* peticion) {
    auto permisos = pedidos(peticion);
    if (permisos.empty())
        return false;
    // The requests name no origin: the page shown is the one asking. Frames of other origins are
    // kept from asking by the engine's permissions policy unless our page delegates to them.
    const char* uri = webkit_web_view_get_uri(_vista);
    auto host = hostPropio(uri ? uri : "");
    if (!host) {
        webkit_permission_request_deny(peticion);
        return true;
    }
    // The request and the view are retained for the task, and alive tells it whether this object
    // still exists when it resumes.
    detach(decidir(retain(peticion), retain(_vista), *host, std::move(permisos),
                   &_scope.read<TraduccionesProvider>().escritorio(), _lifetime.alive()));
    return true;
}

} // namespace quelvaris

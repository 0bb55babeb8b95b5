#include <gtest/gtest.h>

#include <adwaita.h>

#include "core/http.h"
#include "core/permisos_web.h"
#include "engine/dialogos.h"
#include "engine/web_fixture.h"
#include "main.h"
#include "screens/macos_webview.h"
#include "screens/notificaciones.h"
#include "support/frames.h"
#include "support/render.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

// Each request stores its outcome under a name: "ok", an error's name or code, or the permission.
constexpr const char* paginaPermisos = R"(<!doctype html><title>permisos</title><script>
window.r = {};
function ubicacion(n) {
    navigator.geolocation.getCurrentPosition(() => r[n] = 'ok', e => r[n] = e.code);
}
function medios(n, pedido) {
    navigator.mediaDevices.getUserMedia(pedido).then(s => {
        s.getTracks().forEach(t => t.stop());
        r[n] = 'ok';
    }, e => r[n] = e.name);
}
function notificaciones(n) {
    Notification.requestPermission().then(p => r[n] = p);
}
</script><iframe id=marco></iframe>)";

class PermisosTest : public WebFixture {
protected:
    PermisosTest() {
        // A session kept on disk, as the app's: the engine denies notifications in an ephemeral
        // one without asking.
        setSesionWeb(adopt(webkit_network_session_new(nullptr, nullptr)));
        pagina("portal", "/p", paginaPermisos);
        pagina("docs", "/p", paginaPermisos);
        pagina("otro", "/p", paginaPermisos);
        // A third origin under the same domain, served by the same test server.
        webkit_network_session_allow_tls_certificate_for_host(sesionWeb(), devTrustedCertificate(),
                                                              "otro.quelvaris.localhost");
    }

    MacOSWebview& vista(const std::string& url) {
        auto& v = WebFixture::vista(url);
        // The engine's stand-in camera and microphone: the test machine has none.
        webkit_settings_set_enable_mock_capture_devices(
            webkit_web_view_get_settings(v.controller()), TRUE);
        return v;
    }

    // Starts a request in the page; its outcome comes later under the name.
    void pedir(MacOSWebview& v, const std::string& llamada) { js(v.controller(), llamada); }

    nlohmann::json resultado(MacOSWebview& v, const std::string& nombre) {
        nlohmann::json out;
        runUntil([&] {
            out = js(v.controller(), "return r['" + nombre + "'] ?? null");
            return !out.is_null();
        });
        return out;
    }

    // The answer as it is on disk, once it has got there.
    std::optional<bool> guardado(const std::string& host, Permiso permiso) {
        const auto clave = clavePermiso(host, permiso);
        runUntil([&] {
            char* texto = nullptr;
            g_file_get_contents(JsonPreferencesStore::defaultPath().c_str(), &texto, nullptr,
                                nullptr);
            return GCharPtr(texto) &&
                   std::string(texto).find('"' + clave + '"') != std::string::npos;
        });
        return runTask(registry.preferences->getBool(clave));
    }

    AdwMessageDialog* esperarDialogo() {
        runUntil([] { return !dialogos().empty(); });
        auto d = dialogos();
        return d.empty() ? nullptr : d.front();
    }

    void responder(AdwMessageDialog* dialogo, const std::string& boton) {
        auto* b = botonCon(GTK_WIDGET(dialogo), boton);
        ASSERT_TRUE(b) << boton;
        gtk_widget_activate(b);
        EXPECT_TRUE(runUntil([] { return dialogos().empty(); }));
    }

    const std::string host = hosts().portal;
};

TEST_F(PermisosTest, ThePortalAsksOnceNamingItsHostAndTheAnswerIsRemembered) {
    auto& v = vista(portal("/p"));
    pedir(v, "ubicacion('primera')");
    auto* dialogo = esperarDialogo();
    ASSERT_TRUE(dialogo);
    EXPECT_EQ(std::string(adw_message_dialog_get_heading(dialogo)),
              host + " quiere conocer tu ubicación.");
    EXPECT_EQ(std::string(adw_message_dialog_get_body(dialogo)),
              "Tu respuesta se recordará para este sitio.");
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialogo)), window.gobj());
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialogo)));
    ASSERT_TRUE(runUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(dialogo)); }));
    // Drawn once, so that it has its size.
    ASSERT_TRUE(waitForFrames(*Glib::wrap(GTK_WIDGET(dialogo))));
    savePng(*Glib::wrap(GTK_WIDGET(dialogo)), "permiso_dialogo");

    responder(dialogo, "Bloquear");
    EXPECT_EQ(resultado(v, "primera"), 1); // PERMISSION_DENIED
    EXPECT_EQ(guardado(host, Permiso::ubicacion), false);
    // The keyboard is back in the page.
    EXPECT_EQ(gtk_window_get_focus(window.gobj()), GTK_WIDGET(v.controller()));

    // A new document asks again; the stored answer is given without a dialog.
    ASSERT_TRUE(loadAfter(v.controller(), [&] { webkit_web_view_reload(v.controller()); }));
    pedir(v, "ubicacion('segunda')");
    EXPECT_EQ(resultado(v, "segunda"), 1);
    EXPECT_TRUE(dialogos().empty());
}

TEST_F(PermisosTest, StoredAnswersAreGivenAndOnlyTheKindsWithoutOneAreAsked) {
    runTask(registry.preferences->setBool(clavePermiso(host, Permiso::camara), true));
    runTask(registry.preferences->setBool(clavePermiso(host, Permiso::ubicacion), false));
    auto& v = vista(portal("/p"));

    pedir(v, "medios('camara', {video: true})");
    EXPECT_EQ(resultado(v, "camara"), "ok");
    pedir(v, "ubicacion('ubicacion')");
    EXPECT_EQ(resultado(v, "ubicacion"), 1);
    EXPECT_TRUE(dialogos().empty());

    // Camera and microphone at once: only the microphone is asked.
    pedir(v, "medios('ambos', {video: true, audio: true})");
    auto* dialogo = esperarDialogo();
    ASSERT_TRUE(dialogo);
    EXPECT_EQ(std::string(adw_message_dialog_get_heading(dialogo)),
              host + " quiere usar tu micrófono.");
    responder(dialogo, "Permitir");
    EXPECT_EQ(resultado(v, "ambos"), "ok");
    EXPECT_EQ(guardado(host, Permiso::microfono), true);
}

TEST_F(PermisosTest, OtherOriginsAreDeniedWithoutAsking) {
    auto& otro = vista("https://" + server.hostPort("otro") + "/p");
    pedir(otro, "notificaciones('n'); ubicacion('u'); medios('m', {audio: true})");
    EXPECT_EQ(resultado(otro, "n"), "denied");
    EXPECT_EQ(resultado(otro, "u"), 1);
    EXPECT_EQ(resultado(otro, "m"), "NotAllowedError");

    // A frame of another origin inside the portal's page asks as soon as it loads.
    pagina("otro", "/marco", R"(<!doctype html><script>
        const out = {};
        const fin = () => Object.keys(out).length == 2 && parent.postMessage(out, '*');
        Notification.requestPermission().then(p => { out.n = p; fin(); });
        navigator.geolocation.getCurrentPosition(() => { out.u = 'ok'; fin(); },
                                                 e => { out.u = e.code; fin(); });
        </script>)");
    auto& v = vista(portal("/p"));
    js(v.controller(), "window.onmessage = e => r.marco = e.data;"
                       "document.getElementById('marco').src = 'https://" +
                           server.hostPort("otro") + "/marco';");
    EXPECT_EQ(resultado(v, "marco"), nlohmann::json::parse(R"({"n": "denied", "u": 1})"));
    EXPECT_TRUE(dialogos().empty());
    // Nothing was asked, so nothing is on its way to the file either.
    EXPECT_FALSE(runTask(registry.preferences->getBool(
                             clavePermiso(server.hostPort("otro"), Permiso::notificaciones)))
                     .has_value());
}

TEST_F(PermisosTest, GrantedNotificationsBecomeDesktopNotificationsThatBringTheWindowBack) {
    auto app = adopt(g_application_new("com.quelvaris.Desktop.Pruebas", G_APPLICATION_NON_UNIQUE));
    ASSERT_TRUE(g_application_register(app.get(), nullptr, nullptr));
    ASSERT_EQ(g_application_get_default(), app.get());
    std::vector<NotificacionEscritorio> enviadas;
    setEnvioNotificaciones([&](const NotificacionEscritorio& n) { enviadas.push_back(n); });

    auto& v = vista(portal("/p"));
    EXPECT_EQ(js(v.controller(), "return Notification.permission"), "default");
    pedir(v, "notificaciones('n')");
    auto* dialogo = esperarDialogo();
    ASSERT_TRUE(dialogo);
    EXPECT_EQ(std::string(adw_message_dialog_get_heading(dialogo)),
              host + " quiere enviarte notificaciones.");
    responder(dialogo, "Permitir");
    EXPECT_EQ(resultado(v, "n"), "granted");
    EXPECT_EQ(guardado(host, Permiso::notificaciones), true);

    js(v.controller(),
       "const n = new Notification('Junta de vecinos', {body: 'Mañana a las 19:00'});"
       "n.onclick = () => r.clic = 'si';");
    ASSERT_TRUE(runUntil([&] { return !enviadas.empty(); }));
    ASSERT_EQ(enviadas.size(), 1u);
    EXPECT_EQ(enviadas[0].titulo, "Junta de vecinos");
    EXPECT_EQ(enviadas[0].cuerpo, "Mañana a las 19:00");
    ASSERT_EQ(enviadas[0].accion.rfind("app.", 0), 0u);

    // What the desktop does when the person activates it.
    g_action_group_activate_action(G_ACTION_GROUP(app.get()), enviadas[0].accion.substr(4).c_str(),
                                   g_variant_new_string(enviadas[0].id.c_str()));
    EXPECT_EQ(resultado(v, "clic"), "si");

    // Remembered: the next document reads the answer and asks without a dialog.
    ASSERT_TRUE(loadAfter(v.controller(), [&] { webkit_web_view_reload(v.controller()); }));
    EXPECT_EQ(js(v.controller(), "return Notification.permission"), "granted");
    pedir(v, "notificaciones('otra')");
    EXPECT_EQ(resultado(v, "otra"), "granted");
    EXPECT_TRUE(dialogos().empty());
    setEnvioNotificaciones({});
}

TEST_F(PermisosTest, RememberedNotificationAnswersHoldInTheNextRunsPages) {
    runTask(registry.preferences->setBool(clavePermiso(host, Permiso::notificaciones), true));
    runTask(registry.preferences->setBool(clavePermiso(hosts().editor, Permiso::notificaciones),
                                          false));
    // The next launch: a store that has yet to read the file, which the start-up reads first.
    registry.preferences = std::make_unique<JsonPreferencesStore>();
    runTask(idiomaInicial());

    auto& v = vista(portal("/p"));
    EXPECT_EQ(js(v.controller(), "return Notification.permission"), "granted");
    pedir(v, "notificaciones('n')");
    EXPECT_EQ(resultado(v, "n"), "granted");

    auto& d = vista(docs("/p"));
    pedir(d, "notificaciones('n')");
    EXPECT_EQ(resultado(d, "n"), "denied");
    EXPECT_EQ(js(d.controller(), "return Notification.permission"), "denied");
    EXPECT_TRUE(dialogos().empty());
}

} // namespace

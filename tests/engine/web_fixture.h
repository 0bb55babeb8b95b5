#pragma once
// What the web view tests share: a loopback HTTPS server that logs every request, the hosts pointed
// at it, an ephemeral web session, the real preferences store, a window to show widgets in, the
// app's views loaded in it, and a way to run page script and read its result.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <nlohmann/json.hpp>
#include <webkit/webkit.h>

#include "core/async.h"
#include "core/errors.h"
#include "core/hosts.h"
#include "core/platform.h"
#include "core/provider_scope.h"
#include "plugins/preferences_store.h"
#include "providers/traducciones_provider.h"
#include "screens/macos_webview.h"
#include "screens/web_session.h"
#include "support/https_server.h"
#include "support/main_loop.h"
#include "support/web_waits.h"

namespace quelvaris::testing {

struct Peticion {
    std::string host;
    std::string path; // with the query
    std::string userAgent;
    std::string cookie;
};

class WebFixture : public ::testing::Test {
protected:
    WebFixture() {
        hosts().portal = server.hostPort("portal");
        hosts().editor = server.hostPort("docs");
        setSesionWeb(adopt(webkit_network_session_new_ephemeral()));
        registry.preferences = std::make_unique<JsonPreferencesStore>();
        setPlugins(&registry);
        scope.declare<TraduccionesProvider>(
            [this] { return std::make_shared<TraduccionesProvider>(idioma); });
        server.handle("/",
                      [this](SoupServerMessage* msg, const char* path) { responder(msg, path); });
    }

    ~WebFixture() override {
        window.unset_child();
        window.destroy();
    }

    // Pages by host name (without port) and path; "portal" and "docs" stand for the two hosts.
    void pagina(const std::string& host, const std::string& path, std::string html) {
        paginas[host + path] = std::move(html);
    }

    std::string portal(const std::string& path) const { return "https://" + hosts().portal + path; }
    std::string docs(const std::string& path) const { return "https://" + hosts().editor + path; }

    std::vector<Peticion> peticionesA(const std::string& host, const std::string& path) const {
        std::vector<Peticion> out;
        for (auto& p : peticiones)
            if (p.host.rfind(host + ".", 0) == 0 && p.path == path)
                out.push_back(p);
        return out;
    }

    void mostrar(Gtk::Widget& widget) {
        window.set_default_size(1024, 700);
        window.set_child(widget);
        window.present();
    }

    // Runs an async function body in the page and gives its JSON result.
    static nlohmann::json js(WebKitWebView* view, const std::string& body) {
        Ref<JSCValue> value;
        std::string failure;
        bool done = false;
        struct Estado {
            Ref<JSCValue>* value;
            std::string* failure;
            bool* done;
        } estado{&value, &failure, &done};
        webkit_web_view_call_async_javascript_function(
            view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* e = static_cast<Estado*>(data);
                GError* error = nullptr;
                *e->value = adopt(webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(source), result, &error));
                if (error) {
                    *e->failure = error->message;
                    g_error_free(error);
                }
                *e->done = true;
            },
            &estado);
        EXPECT_TRUE(runUntil([&] { return done; }));
        if (!failure.empty())
            throw std::runtime_error(failure);
        if (!value || jsc_value_is_undefined(value.get()))
            return nullptr;
        GCharPtr texto(jsc_value_to_json(value.get(), 0));
        return nlohmann::json::parse(texto.get());
    }

    // A view as the app makes them, shown alone in the window or added to a box that is; returns
    // once its first load has finished.
    MacOSWebview& vista(const std::string& url, Gtk::Box* caja = nullptr) {
        auto* v = Gtk::make_managed<MacOSWebview>(scope, url);
        LoadWatch carga(v->controller());
        v->set_expand(true);
        caja ? caja->append(*v) : mostrar(*v);
        EXPECT_TRUE(carga.waitFinished());
        return *v;
    }

    // Loads the address in the view and waits for that load to finish.
    static bool cargar(WebKitWebView* view, const std::string& url) {
        return loadAfter(view, [&] { webkit_web_view_load_uri(view, url.c_str()); });
    }

    // Sends a message through the page's bridge and waits for the app's answer. Messages travel in
    // order, so every message the page sent before this one has been handled by then.
    static void mensajesAtendidos(WebKitWebView* view) {
        js(view, "await window.QuelvarisBridge.callHandler('quelvarisMarca')");
    }

    HttpsServer server;
    Plugins registry;
    ProviderScope scope;
    std::string idioma = "es";
    Gtk::Window window;
    std::map<std::string, std::string> paginas;
    std::vector<Peticion> peticiones;

private:
    void responder(SoupServerMessage* msg, const char* path) {
        GUri* uri = soup_server_message_get_uri(msg);
        auto* headers = soup_server_message_get_request_headers(msg);
        auto header = [&](const char* name) {
            const char* v = soup_message_headers_get_one(headers, name);
            return std::string(v ? v : "");
        };
        std::string host = g_uri_get_host(uri);
        std::string completo = path;
        if (g_uri_get_query(uri))
            completo += std::string("?") + g_uri_get_query(uri);
        peticiones.push_back({host, completo, header("User-Agent"), header("Cookie")});
        std::string clave = host.substr(0, host.find('.')) + path;
        auto it = paginas.find(clave);
        std::string body =
            it != paginas.end() ? it->second : "<!doctype html><title>vacia</title><p>" + clave;
        soup_server_message_set_status(msg, 200, nullptr);
        soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_COPY,
                                         body.data(), body.size());
    }
};

} // namespace quelvaris::testing

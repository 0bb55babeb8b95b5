/*
 * Tests MacOSWebview against WebFixture's HTTPS server. It covers the user agent on every request
 * and as scripts see it, the loading flag, and the quelvarisVentana bridge handler and where it is
 * installed. It also covers reloads driven by a Recarga counter, the error page with its retry
 * button, and zoom steps. The vista helper builds a managed view, optionally with a window handler
 * and a Recarga, and shows it.
 */
#include <gtest/gtest.h>

#include "engine/web_fixture.h"
#include "screens/macos_webview.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

class MacOSWebviewTest : public WebFixture {
protected:
    MacOSWebview& vista(const std::string& url, MacOSWebview::OnVentana onVentana = {},
                        Recarga* recarga = nullptr) {
        auto* v = Gtk::make_managed<MacOSWebview>(scope, url, std::move(onVentana), recarga);
        mostrar(*v);
        return *v;
    }
};

TEST_F(MacOSWebviewTest, EveryRequestCarriesExactlyTheAppUserAgent) {
    pagina("portal", "/es/login",
           "<!doctype html><img src='/logo.png'><iframe src='/marco'></iframe>");
    auto& v = vista(portal("/es/login"));
    // The page, its image and its frame make at least three requests. Waiting for them and for
    // loading to end makes sure subresources are counted.
    ASSERT_TRUE(runUntil([&] { return peticiones.size() >= 3 && !v.cargando(); }));
    for (auto& p : peticiones)
        EXPECT_EQ(p.userAgent, "QuelvarisDesktop/1.0 (macOS)") << p.path;
    // Scripts see the same string as the network does, with nothing appended.
    EXPECT_EQ(js(v.controller(), "return navigator.userAgent"), "QuelvarisDesktop/1.0 (macOS)");
}

TEST_F(MacOSWebviewTest, ProgressShowsUntilThePageHasLoaded) {
    pagina("portal", "/lenta", "<!doctype html><p>ok</p>");
    auto& v = vista(portal("/lenta"));
    // The loading flag is already true right after construction, before the event loop has run.
    EXPECT_TRUE(v.cargando());
    ASSERT_TRUE(runUntil([&] { return !v.cargando(); }));
    EXPECT_EQ(peticionesA("portal", "/lenta").size(), 1u);
}

TEST_F(MacOSWebviewTest, WindowHandlerTakesTextOrNullAndRejectsOtherKinds) {
    pagina("portal", "/p", "<!doctype html><p>p</p>");
    std::vector<std::string> pedidas;
    auto& v = vista(portal("/p"), [&](std::string url) { pedidas.push_back(url); });
    ASSERT_TRUE(runUntil([&] { return !v.cargando(); }));

    // Calls the handler with the given extra arguments and turns a rejection into the error's
    // name, so the cases compare plain strings.
    auto llamada = [&](const std::string& args) {
        return js(v.controller(),
                  "try { await window.QuelvarisBridge.callHandler('quelvarisVentana'" + args +
                      "); return 'ok'; } catch (e) { return e.name; }");
    };
    struct Caso {
        const char* args;
        const char* resultado;
        std::vector<std::string> pedidas;
    } casos[] = {
        {"", "ok", {}},
        {", null", "ok", {""}},
        {", 'https://x.example/a b'", "ok", {"https://x.example/a b"}},
        {", 42", "TypeError", {}},
        {", {url: 'https://x.example/'}", "TypeError", {}},
        {", undefined", "TypeError", {}},
    };
    for (auto& caso : casos) {
        pedidas.clear();
        // The app answers after it has handed the address on.
        EXPECT_EQ(llamada(caso.args), caso.resultado) << caso.args;
        EXPECT_EQ(pedidas, caso.pedidas) << caso.args;
    }
}

TEST_F(MacOSWebviewTest, WithoutWindowActionNothingIsInterceptedAndTheHandlerIsAbsent) {
    pagina("portal", "/p", "<!doctype html><iframe src='/marco'></iframe>");
    pagina("portal", "/marco", "<!doctype html><p>marco</p>");
    auto& v = vista(portal("/p"));
    ASSERT_TRUE(runUntil([&] { return !v.cargando(); }));
    // Without a window handler, neither __quelvarisVentana nor a replaced window.open is present.
    // The bridge still exists in the page and in its frame, and calling the handler resolves to
    // null.
    auto estado = js(v.controller(), R"(
        await new Promise(r => setTimeout(r, 100));
        return {
            instalado: !!window.__quelvarisVentana,
            openNativo: String(window.open).includes('[native code]'),
            puente: typeof window.QuelvarisBridge.callHandler,
            puenteEnMarco: typeof frames[0].QuelvarisBridge,
            respuesta: await window.QuelvarisBridge.callHandler('quelvarisVentana', 'https://x.example/')
        };)");
    EXPECT_EQ(estado["instalado"], false);
    EXPECT_EQ(estado["openNativo"], true);
    EXPECT_EQ(estado["puente"], "function");
    EXPECT_EQ(estado["puenteEnMarco"], "object");
    EXPECT_TRUE(estado["respuesta"].is_null());
}

TEST_F(MacOSWebviewTest, InThePortalViewOnlyTheMainFrameIsIntercepted) {
    pagina("portal", "/p", "<!doctype html><iframe src='/marco'></iframe>");
    pagina("portal", "/marco", "<!doctype html><p>marco</p>");
    auto& v = vista(portal("/p"), [](std::string) {});
    ASSERT_TRUE(runUntil([&] { return !v.cargando(); }));
    auto estado = js(v.controller(), R"(
        await new Promise(r => setTimeout(r, 100));
        return [!!window.__quelvarisVentana, !!frames[0].__quelvarisVentana, typeof frames[0].QuelvarisBridge];)");
    // With a handler, only the main frame gets __quelvarisVentana, while the frame still has the
    // bridge object.
    EXPECT_EQ(estado, nlohmann::json::parse(R"([true, false, "object"])"));
}

TEST_F(MacOSWebviewTest, ReloadSignalReloadsOnceAndOneBeforeTheViewIsIgnored) {
    pagina("portal", "/p", "<!doctype html><p>p</p>");
    Recarga recarga;
    recarga.incrementar();
    auto& v = vista(portal("/p"), {}, &recarga);
    LoadWatch cargas(v.controller());
    ASSERT_TRUE(cargas.waitFinished());
    runFor(200ms);
    // An increment made before the view existed triggers no reload, so only one load starts.
    EXPECT_EQ(cargas.started(), 1);
    EXPECT_EQ(peticionesA("portal", "/p").size(), 1u);

    recarga.incrementar();
    ASSERT_TRUE(cargas.waitFinished());
    // An increment after creation reloads exactly once, giving two loads and two requests.
    EXPECT_EQ(cargas.started(), 2);
    EXPECT_EQ(peticionesA("portal", "/p").size(), 2u);
}

TEST_F(MacOSWebviewTest, FailedLoadShowsOurPageInTheCurrentLanguageAndRetryLoadsAgain) {
    idioma = "en";
    int intentos = 0;
    // The first request's connection is taken over and closed without a response, which the view
    // shows as a lost connection. Later requests get a normal page.
    server.handle("/caida", [&](SoupServerMessage* msg, const char*) {
        if (++intentos == 1) {
            // The first answer is a cut connection.
            auto stream = adopt(soup_server_message_steal_connection(msg));
            g_io_stream_close(stream.get(), nullptr, nullptr);
            return;
        }
        soup_server_message_set_status(msg, 200, nullptr);
        std::string body = "<!doctype html><h1 id=titulo>de vuelta</h1>";
        soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_COPY, body.data(),
                                         body.size());
    });
    auto& v = vista(portal("/caida"));
    ASSERT_TRUE(runUntil([&] { return intentos == 1 && !v.cargando(); }));
    ASSERT_TRUE(runUntil([&] {
        return js(v.controller(), "return document.getElementById('reintentar') !== null") == true;
    }));
    auto textos = js(v.controller(), R"(return [document.getElementById('titulo').textContent,
        document.getElementById('reintentar').textContent,
        document.getElementById('reintentar').dataset.url];)");
    // English text because idioma is en. The retry button carries the failed address in data-url.
    EXPECT_EQ(textos[0], "No connection");
    EXPECT_EQ(textos[1], "Retry");
    EXPECT_EQ(textos[2], portal("/caida"));

    js(v.controller(), "document.getElementById('reintentar').click()");
    // Clicking retry sends a second request to the same address.
    ASSERT_TRUE(runUntil([&] { return intentos == 2 && !v.cargando(); }));
    ASSERT_TRUE(runUntil([&] {
        return js(v.controller(), "return document.getElementById('titulo').textContent") ==
               "de vuelta";
    }));
}

TEST_F(MacOSWebviewTest, ZoomStepsUpDownAndBack) {
    pagina("portal", "/p", "<!doctype html><p>p</p>");
    auto& v = vista(portal("/p"));
    auto nivel = [&] { return webkit_web_view_get_zoom_level(v.controller()); };
    v.zoom(MacOSWebview::Zoom::acercar);
    // From 1.0 one step in gives 1.1 and the next gives 1.25, so the steps are not a constant
    // factor, which would give 1.21.
    EXPECT_DOUBLE_EQ(nivel(), 1.1);
    v.zoom(MacOSWebview::Zoom::acercar);
    EXPECT_DOUBLE_EQ(nivel(), 1.25);
    v.zoom(MacOSWebview::Zoom::restablecer);
    v.zoom(MacOSWebview::Zoom::alejar);
    // Resetting returns to 1.0, and one step out from there gives 0.9.
    EXPECT_DOUBLE_EQ(nivel(), 0.9);
    for (int i = 0; i < 20; ++i)
        v.zoom(MacOSWebview::Zoom::alejar);
    // Twenty steps out stop at 0.3.
    EXPECT_DOUBLE_EQ(nivel(), 0.3);
}

} // namespace

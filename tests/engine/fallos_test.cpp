/*
 * Tests how the web view handles failed loads. It checks which error title appears for a refused
 * connection, a rejected certificate and an unknown scheme. It checks that an audio address plays
 * in a player instead of failing, and that a crashed web process is reloaded once before the error
 * page with its retry button appears. A small in-memory WAV file serves the audio case.
 */
#include <gtest/gtest.h>

#include "engine/web_fixture.h"
#include "screens/macos_webview.h"
#include "support/teclado.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

// One second of silence as 8 kHz, 8-bit mono WAV.
std::string wav() {
    const std::uint32_t muestras = 8000;
    std::string datos = "RIFF";
    // RIFF fields are little-endian, so these lambdas write the low byte first.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            datos.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        datos.push_back(char(v & 0xFF));
        datos.push_back(char(v >> 8));
    };
    // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of fmt chunk and 8 of
    // data header make 36, plus 8000 sample bytes gives 8036.
    u32(36 + muestras);
    datos += "WAVEfmt ";
    u32(16);
    // The format fields are PCM, one channel, 8000 samples a second, 8000 bytes a second, a block
    // of one byte and 8 bits per sample.
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    datos += "data";
    u32(muestras);
    // In unsigned 8-bit PCM, silence is the midpoint 0x80, not zero.
    datos.append(muestras, char(0x80));
    return datos;
}

class FallosTest : public WebFixture {
protected:
    MacOSWebview& vista(const std::string& url, bool conVentana = true) {
        // When conVentana is false the handler stays empty, so the view is built without one. The
        // crash test uses this as its second case.
        MacOSWebview::OnVentana onVentana;
        if (conVentana)
            onVentana = [](std::string) {};
        auto* v = Gtk::make_managed<MacOSWebview>(scope, url, onVentana);
        mostrar(*v);
        return *v;
    }

    // The title of our error page once it shows; empty while it does not.
    std::string tituloDeError(MacOSWebview& v) {
        std::string titulo;
        // Polls until both the title and retry elements exist. If runUntil gives up, the result
        // stays empty.
        runUntil([&] {
            auto r = js(v.controller(), "var t = document.getElementById('titulo');"
                                        "return t && document.getElementById('reintentar') ?"
                                        " t.textContent : ''");
            titulo = r.is_string() ? r.get<std::string>() : "";
            return !titulo.empty();
        });
        return titulo;
    }
};

TEST_F(FallosTest, OnlyANetworkFailureShowsTheOfflinePageAndOthersSaySomethingWentWrong) {
    // The development certificate covers the portal domain, not other names of loopback.
    std::string ajeno = "https://ajeno.localhost:" + std::to_string(server.port()) + "/x";
    // A port where nothing listens any more.
    auto cerrado = std::make_unique<HttpsServer>();
    // The server is destroyed right after its port is read, so connections to that port are
    // refused, which is a network failure.
    std::string sinNadie =
        "https://portal." + hosts().domain + ":" + std::to_string(cerrado->port()) + "/x";
    cerrado.reset();
    struct Caso {
        const char* nombre;
        std::string url;
        const char* titulo;
    } casos[] = {
        {"nadie escucha", sinNadie, "Sin conexión"},
        {"certificado rechazado", ajeno, "Algo ha salido mal"},
        {"esquema desconocido", "quelvaris-nada://x", "Algo ha salido mal"},
    };
    for (auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto& v = vista(caso.url);
        EXPECT_EQ(tituloDeError(v), caso.titulo);
        EXPECT_FALSE(v.cargando());
        // Removing the view before the next case keeps one view in the window at a time.
        window.unset_child();
    }
}

TEST_F(FallosTest, AudioAddressPlaysInTheViewInsteadOfAnErrorPage) {
    server.serve("/grabacion.wav", wav(), "audio/wav");
    auto& v = vista("https://portal." + hosts().domain + ":" + std::to_string(server.port()) +
                    "/grabacion.wav");
    ASSERT_TRUE(runUntil(
        [&] { return js(v.controller(), "return !!document.querySelector('video')") == true; }));
    // The recording itself loads: the player has read its length.
    EXPECT_TRUE(runUntil([&] {
        return js(v.controller(), "var m = document.querySelector('video');"
                                  "return m.duration > 0.9 && !m.error") == true;
    }));
    runFor(300ms);
    // No retry element means no error page replaced the player.
    EXPECT_EQ(js(v.controller(), "return document.getElementById('reintentar')"), nullptr);
    EXPECT_FALSE(v.cargando());
}

TEST_F(FallosTest, AnEndedWebProcessReloadsOnceThenShowsTheErrorPageWithRetry) {
    pagina("portal", "/p", "<!doctype html><h1 id=titulo>p</h1>");
    for (bool conVentana : {true, false}) {
        SCOPED_TRACE(conVentana ? "portal" : "ventana");
        peticiones.clear();
        auto& v = vista(portal("/p"), conVentana);
        LoadWatch cargas(v.controller());
        ASSERT_TRUE(cargas.waitFinished());
        // Request counts tell each real load apart, since the fixture records every request.
        ASSERT_EQ(peticionesA("portal", "/p").size(), 1u);

        webkit_web_view_terminate_web_process(v.controller());
        // After the first crash the view reloads by itself, so a second request arrives.
        ASSERT_TRUE(runUntil([&] { return peticionesA("portal", "/p").size() == 2; }));
        ASSERT_TRUE(cargas.waitFinished());

        webkit_web_view_terminate_web_process(v.controller());
        EXPECT_EQ(tituloDeError(v), "Algo ha salido mal");
        // A second crash shows the error page and makes no third request.
        EXPECT_EQ(peticionesA("portal", "/p").size(), 2u);
        EXPECT_FALSE(v.cargando());

        // Retry has the focus: Enter alone loads the page again.
        teclas(window, "Return");
        // The reload from the retry button is the third request for the page.
        ASSERT_TRUE(runUntil([&] { return peticionesA("portal", "/p").size() == 3; }));
        ASSERT_TRUE(runUntil([&] {
            return js(v.controller(), "return document.getElementById('titulo').textContent") ==
                   "p";
        }));
        window.unset_child();
    }
}

} // namespace

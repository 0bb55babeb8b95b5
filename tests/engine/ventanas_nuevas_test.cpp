/*
 * Tests how a `MacOSWebview` handles forms and links aimed at a new window, with or without a
 * window callback. `SetUp` adds a "/recibe" endpoint that logs each request in `recibidas`.
 * `vista` waits for the first load and records window requests in `pedidas` only when asked to.
 * Each case reloads the form page, submits one form, then checks what the server got, what was
 * handed to the callback, and where the view ended up.
 */
#include <gtest/gtest.h>

#include "engine/web_fixture.h"
#include "screens/macos_webview.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

class VentanasNuevasTest : public WebFixture {
protected:
    void SetUp() override {
        server.handle("/recibe", [this](SoupServerMessage* msg, const char*) {
            auto* cuerpo = soup_server_message_get_request_body(msg);
            GUri* uri = soup_server_message_get_uri(msg);
            // Each entry is method, query and body joined by single spaces, empty parts included.
            // A POST with body "x=1" gives "POST  x=1" (two spaces), and a GET with query "x=2"
            // gives "GET x=2 " (trailing space).
            recibidas.push_back(std::string(soup_server_message_get_method(msg)) + " " +
                                (g_uri_get_query(uri) ? g_uri_get_query(uri) : "") + " " +
                                std::string(cuerpo->data ? cuerpo->data : "", cuerpo->length));
            soup_server_message_set_status(msg, 200, nullptr);
            // The answer's length, 5, is the byte count of "<p>ok".
            soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC, "<p>ok", 5);
        });
    }

    MacOSWebview& vista(const std::string& url, bool conVentana) {
        MacOSWebview::OnVentana onVentana;
        // Without the flag, `onVentana` stays empty and the view is built with no window action.
        if (conVentana)
            onVentana = [this](std::string u) { pedidas.push_back(u); };
        auto* v = Gtk::make_managed<MacOSWebview>(scope, url, onVentana);
        // Made before the view is shown, so its first load cannot finish unseen.
        LoadWatch carga(v->controller());
        mostrar(*v);
        EXPECT_TRUE(carga.waitFinished());
        return *v;
    }

    std::vector<std::string> recibidas;
    std::vector<std::string> pedidas;
};

constexpr const char* paginaFormularios = R"(<!doctype html>
<form id=post method=post action=/recibe target=_new><input name=x value=1></form>
<form id=get action=/recibe target=_BLANK><input name=x value=2></form>
<form id=fuera action="https://otro.example.org/busca" target=_new><input name=q value=3></form>
<a id=fueraEnlace href="https://otro.example.org/n" target=_new>fuera</a>
<iframe name=marco></iframe>
<form id=marco method=post action=/recibe target=marco><input name=x value=4></form>)";

TEST_F(VentanasNuevasTest, FormsAimedAtANewWindowAreSentInTheViewThatAsked) {
    pagina("portal", "/formularios", paginaFormularios);
    struct Caso {
        const char* nombre;
        std::string enviar;
        std::string recibida; // what the server got; empty for none
        std::vector<std::string> pedidas;
        std::string direccion; // where the view ends up
    } casos[] = {
        // The page sends the form itself, body and all.
        {"post a _new", "post.requestSubmit()", "POST  x=1", {}, portal("/recibe")},
        // submit() fires no event: the engine's new-window request is followed in the view.
        {"get a _BLANK sin evento", "get.submit()", "GET x=2 ", {}, portal("/recibe?x=2")},
        {"otro host",
         "fuera.requestSubmit()",
         "",
         {"https://otro.example.org/busca?q=3"},
         portal("/formularios")},
        // An existing frame of that name takes the form, as in any browser.
        {"marco existente", "marco.requestSubmit()", "POST  x=4", {}, portal("/formularios")},
    };
    auto& v = vista(portal("/formularios"), true);
    for (auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        recibidas.clear();
        pedidas.clear();
        ASSERT_TRUE(cargar(v.controller(), portal("/formularios")));
        // Splits "post.requestSubmit()" at the dot: it looks up the element "post" and calls
        // `requestSubmit()` on it.
        js(v.controller(), "var f = document.getElementById('" +
                               std::string(caso.enviar.substr(0, caso.enviar.find('.'))) +
                               "'); f." + caso.enviar.substr(caso.enviar.find('.') + 1));
        // When the server should get nothing, the case waits for the window request, then allows a
        // grace period for any late submission or second request.
        if (caso.recibida.empty()) {
            ASSERT_TRUE(runUntil([&] { return !pedidas.empty(); }));
            runFor(300ms);
        } else {
            ASSERT_TRUE(runUntil([&] { return !recibidas.empty(); }));
            // The view must stop loading before its address is read; otherwise it could still be
            // on the form page.
            ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(v.controller()); }));
            EXPECT_EQ(recibidas.front(), caso.recibida);
        }
        EXPECT_EQ(pedidas, caso.pedidas);
        EXPECT_EQ(webkit_web_view_get_uri(v.controller()), caso.direccion);
    }
}

// With no window action, a `_new` link to another host loads in the view itself.
TEST_F(VentanasNuevasTest, WithoutAWindowActionNewWindowLinksToAnyHostAreFollowedInTheView) {
    pagina("portal", "/formularios", paginaFormularios);
    auto& v = vista(portal("/formularios"), false);
    js(v.controller(), "document.getElementById('fueraEnlace').click()");
    ASSERT_TRUE(runUntil([&] {
        return std::string(webkit_web_view_get_uri(v.controller())) == "https://otro.example.org/n";
    }));
    // An empty window.open() still opens nothing and leaves the page alone.
    ASSERT_TRUE(cargar(v.controller(), portal("/formularios")));
    // An empty `window.open()` returns null whether or not a window action exists.
    EXPECT_EQ(js(v.controller(), "return window.open() === null"), true);
    // Gives any load a stray open might start time to change the view's address.
    runFor(300ms);
    EXPECT_EQ(webkit_web_view_get_uri(v.controller()), portal("/formularios"));
}

} // namespace

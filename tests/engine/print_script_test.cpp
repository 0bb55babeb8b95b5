// The print interception script in the real engine: what reaches the app's print handler.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/gobject.h"
#include "core/hosts.h"
#include "core/http.h"
#include "core/signal.h"
#include "screens/impresion.h"
#include "screens/scripts.h"
#include "support/https_server.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

// Builds a PDF of exactly tamano bytes: the header, then bytes from a formula that cycles through
// all values, zero and those above 127 included. The loop starts at the header's nine bytes, so
// for a smaller tamano it adds nothing and resize cuts the header itself.
std::string pdfDe(std::size_t tamano) {
    std::string pdf = "%PDF-1.4\n";
    for (std::size_t i = pdf.size(); i < tamano; ++i)
        pdf.push_back(static_cast<char>((i * 131 + i / 7) & 0xff));
    pdf.resize(tamano);
    return pdf;
}

std::string base64De(const std::string& bytes) {
    // The base64 text is copied into the returned string before GCharPtr frees GLib's buffer.
    GCharPtr texto(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    return texto.get();
}

// The exact text the print script is expected to post for a PDF it found; tests compare whole
// strings, so key order and quoting here must match the script's.
std::string pdfMensaje(const std::string& bytes) {
    return R"({"tipo":"pdf","datos":")" + base64De(bytes) + "\"}";
}

// Builds its own view rather than the app's, so that a test can change how the print script is
// injected. The view, the server and the captured messages are shared by the test body; the window
// and the message connection are released in TearDown.
class PrintScript : public ::testing::Test {
protected:
    void SetUp() override { crearVista(WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES); }

    void TearDown() override {
        // Disconnecting first keeps the handler, which writes into mensajes through this, from
        // running while the window and its view are destroyed.
        _onMessage.disconnect();
        if (_window)
            gtk_window_destroy(_window);
    }

    // The print script goes into every frame, or into the main frame only to show what the parent's
    // passes over its child frames do on their own.
    void crearVista(WebKitUserContentInjectedFrames frames) {
        // A test may call crearVista a second time to inject into the top frame only; exchange
        // clears the pointer so that TearDown does not destroy the same window again.
        if (_window)
            gtk_window_destroy(std::exchange(_window, nullptr));
        // An ephemeral session starts each view with no cookies or cache; the server's development
        // certificate is accepted for each host the tests reach it by.
        auto session = adopt(webkit_network_session_new_ephemeral());
        for (const char* host :
             {"127.0.0.1", "portal.quelvaris.localhost", "docs.quelvaris.localhost"})
            webkit_network_session_allow_tls_certificate_for_host(session.get(),
                                                                  devTrustedCertificate(), host);
        auto contents = adopt(webkit_user_content_manager_new());
        // The bridge as the app installs it: its half in the app's own world posts the messages.
        CPtr<WebKitUserScript, webkit_user_script_unref> aislado(webkit_user_script_new_for_world(
            std::string(scripts::bridge_aislado).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, "quelvaris", nullptr, nullptr));
        webkit_user_content_manager_add_script(contents.get(), aislado.get());
        agregarScript(contents.get(), std::string(scripts::bridge).c_str(),
                      WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
        agregarScript(contents.get(), std::string(scripts::script_impresion_in_app).c_str(),
                      frames);
        // The handler is registered in the "quelvaris" world, the world the isolated bridge half
        // was created in, so its posts arrive at the signal connected below.
        webkit_user_content_manager_register_script_message_handler_with_reply(
            contents.get(), "quelvaris", "quelvaris");
        _onMessage = connectSignal<gboolean(WebKitUserContentManager*, JSCValue*,
                                            WebKitScriptMessageReply*)>(
            contents.get(), "script-message-with-reply-received::quelvaris",
            [this](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply) {
                // Each message is an object with handler and args; only quelvarisImprimir is
                // expected, and the first argument is stored as text, which is either the JSON
                // built by the print script or a marker string a test passes in.
                GCharPtr handler(jsc_value_to_string(
                    adopt(jsc_value_object_get_property(value, "handler")).get()));
                auto args = adopt(jsc_value_object_get_property(value, "args"));
                GCharPtr first(jsc_value_to_string(
                    adopt(jsc_value_object_get_property_at_index(args.get(), 0)).get()));
                EXPECT_STREQ(handler.get(), "quelvarisImprimir");
                mensajes.emplace_back(first.get());
                // Answering with undefined settles the page's call; returning TRUE tells WebKit
                // that the reply has been given.
                webkit_script_message_reply_return_value(
                    reply, adopt(jsc_value_new_undefined(jsc_value_get_context(value))).get());
                return TRUE;
            });
        // Session and content manager are set through g_object_new as construction properties of
        // the view.
        _view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session.get(),
                                             "user-content-manager", contents.get(), nullptr));
        _window = GTK_WINDOW(gtk_window_new());
        gtk_window_set_child(_window, GTK_WIDGET(_view));
        gtk_window_set_default_size(_window, 800, 600);
        gtk_window_present(_window);
    }

    static void agregarScript(WebKitUserContentManager* contents, const char* source,
                              WebKitUserContentInjectedFrames frames) {
        // Page-world scripts run at document end, after the isolated bridge half that is injected
        // at document start.
        CPtr<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new(
            source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr));
        webkit_user_content_manager_add_script(contents, script.get());
    }

    void cargar(const std::string& url) {
        bool terminado = false;
        auto onLoad = connectSignal<void(WebKitWebView*, WebKitLoadEvent)>(
            _view, "load-changed", [&](WebKitWebView*, WebKitLoadEvent event) {
                // Using |= keeps the flag set once the load has finished, whatever events follow;
                // the connection ends when onLoad goes out of scope.
                terminado |= event == WEBKIT_LOAD_FINISHED;
            });
        webkit_web_view_load_uri(_view, url.c_str());
        ASSERT_TRUE(runUntil([&] { return terminado; })) << url;
    }

    // The value of an expression in the main frame, as text.
    std::string evaluar(const std::string& script) {
        Ref<JSCValue> result;
        bool terminado = false;
        struct Estado {
            Ref<JSCValue>* result;
            bool* terminado;
        } estado{&result, &terminado};
        webkit_web_view_evaluate_javascript(
            _view, script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* res, gpointer data) {
                auto* e = static_cast<Estado*>(data);
                GError* error = nullptr;
                *e->result = adopt(
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), res, &error));
                // A script error adds a test failure; with no result the function returns an empty
                // string, which fails the caller's comparison.
                if (error) {
                    ADD_FAILURE() << error->message;
                    g_error_free(error);
                }
                *e->terminado = true;
            },
            &estado);
        EXPECT_TRUE(runUntil([&] { return terminado; }));
        if (!result)
            return {};
        GCharPtr text(jsc_value_to_string(result.get()));
        return text.get();
    }

    // Waits for the next print message.
    std::string siguienteMensaje(std::chrono::milliseconds limite = 20s) {
        // Messages are handed out in arrival order: _leidos counts those already returned, so each
        // call gives the next unread one even when several arrived together. On timeout nothing is
        // consumed and the "(no message)" text fails the caller's comparison.
        std::size_t antes = _leidos;
        if (!runUntil([&] { return mensajes.size() > antes; }, limite))
            return "(no message)";
        return mensajes[_leidos++];
    }

    std::string url(const std::string& path, const std::string& host = "portal") const {
        // Hosts are named by their first label, for example "docs" gives docs.quelvaris.localhost
        // on the test server's port.
        return server.url(path, host + ".quelvaris.localhost");
    }

    HttpsServer server;
    std::vector<std::string> mensajes;
    WebKitWebView* _view = nullptr;

private:
    GtkWindow* _window = nullptr;
    SignalConnection _onMessage;
    std::size_t _leidos = 0;
};

} // namespace

TEST_F(PrintScript, PagePrintSendsThePageAddressInsteadOfTheNativeDialog) {
    server.serve("/pagina.html", "<p>hola</p>");
    cargar(url("/pagina.html?x=1"));
    EXPECT_EQ(evaluar("String(window.print())"), "undefined");
    // With no PDF in the page, print posts a "pagina" request carrying the full address, query
    // included.
    EXPECT_EQ(siguienteMensaje(), R"({"tipo":"pagina","url":")" + url("/pagina.html?x=1") + "\"}");
}

TEST_F(PrintScript, PrintShortcutIsTakenOverOnlyWithControlOrCommand) {
    server.serve("/pagina.html", "<input id=campo>");
    cargar(url("/pagina.html"));
    struct Tecla {
        const char* key;
        bool ctrl, meta, shift, tomada;
    };
    // Ctrl or Meta with p, or with P as Shift makes it, is taken; no modifier, or another letter,
    // is not. dispatchEvent returns false when a listener cancelled the event, so the negation
    // reports whether the script took the key.
    for (auto t : {Tecla{"p", true, false, false, true}, Tecla{"P", true, false, true, true},
                   Tecla{"p", false, true, false, true}, Tecla{"P", false, true, true, true},
                   Tecla{"p", false, false, false, false}, Tecla{"P", false, false, true, false},
                   Tecla{"o", true, false, false, false}}) {
        SCOPED_TRACE(std::string(t.key) + (t.ctrl ? " ctrl" : "") + (t.meta ? " meta" : "") +
                     (t.shift ? " shift" : ""));
        auto cancelada =
            evaluar(std::string("String(!document.getElementById('campo').dispatchEvent("
                                "new KeyboardEvent('keydown', {key: '") +
                    t.key + "', ctrlKey: " + (t.ctrl ? "true" : "false") + ", metaKey: " +
                    (t.meta ? "true" : "false") + ", shiftKey: " + (t.shift ? "true" : "false") +
                    ", bubbles: true, cancelable: true})))");
        EXPECT_EQ(cancelada, t.tomada ? "true" : "false");
        if (t.tomada) {
            EXPECT_EQ(siguienteMensaje(),
                      R"({"tipo":"pagina","url":")" + url("/pagina.html") + "\"}");
        } else {
            // A print would have been sent during the key's handling, before this later message.
            evaluar("window.QuelvarisBridge.callHandler('quelvarisImprimir', 'siguiente'), 0");
            EXPECT_EQ(siguienteMensaje(), "siguiente");
        }
    }
}

TEST_F(PrintScript, SendsTheBytesOfThePdfItFinds) {
    // The first two sizes sit at 8192 and one byte past it, the sizes the case names call one
    // chunk and just over a chunk; the third file is served with status 500 and its body is still
    // expected.
    const std::string primero = pdfDe(8192), segundo = pdfDe(8193), tercero = pdfDe(100);
    server.serve("/8192.pdf", primero, "application/pdf");
    server.serve("/8193.pdf", segundo, "application/pdf");
    server.serve("/fallo.pdf", tercero, "application/pdf", 500);
    struct Caso {
        const char* nombre;
        std::string pagina;
        // A reference into the locals above, which outlive the array of cases.
        const std::string& esperado;
    };
    const Caso casos[] = {
        {"an embedded PDF of one chunk", R"(<embed type="application/pdf" src="/8192.pdf">)",
         primero},
        {"an embedded PDF just over a chunk", R"(<embed type="application/pdf" src="8193.pdf">)",
         segundo},
        {"a PDF behind an error status", R"(<embed type="application/pdf" src="/fallo.pdf">)",
         tercero},
        // The first element in document order wins, whichever its kind.
        {"an embed before a blob frame",
         R"(<embed type="application/pdf" src="/8193.pdf"><iframe id=marco></iframe>
            <script>marco.src = URL.createObjectURL(new Blob(['x'], {type: 'application/pdf'}));
            </script>)",
         segundo},
        {"a blob frame before an embed",
         R"(<iframe id=marco></iframe><embed type="application/pdf" src="/8193.pdf">
            <script>marco.src = URL.createObjectURL(new Blob(
              [new Uint8Array(atob(')" +
             base64De(primero) + R"(').split('').map(function (c) {
                return c.charCodeAt(0); }))], {type: 'application/pdf'}));
            </script>)",
         primero},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each case gets its own page path, so every iteration loads a fresh document.
        std::string path = "/caso" + std::to_string(n++) + ".html";
        server.serve(path, caso.pagina);
        cargar(url(path));
        evaluar("window.print(), 0");
        EXPECT_EQ(siguienteMensaje(), pdfMensaje(caso.esperado));
    }
}

TEST_F(PrintScript, PdfThatCannotBeFetchedFallsBackToAPageRequest) {
    // Nothing is served at port 1 of the local address in this test, so fetching the PDF fails and
    // the script is expected to fall back to a page request.
    server.serve("/roto.html", R"(<embed type="application/pdf" src="https://127.0.0.1:1/x.pdf">)");
    cargar(url("/roto.html"));
    evaluar("window.print(), 0");
    EXPECT_EQ(siguienteMensaje(), R"({"tipo":"pagina","url":")" + url("/roto.html") + "\"}");
}

TEST_F(PrintScript, ParentInstallsSameOriginChildFramesAgainAfterTheyNavigate) {
    // With the print script in the top frame only, any routine found in the child must have been
    // put there by the parent's passes.
    crearVista(WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
    server.serve("/hijo.html", "<p>uno</p>");
    server.serve("/otro.html", "<p>dos</p>");
    server.serve("/padre.html", R"(<iframe src="/hijo.html"></iframe>)");
    cargar(url("/padre.html"));
    // __quelvaris is the mark that the installed print routine carries.
    auto instalado = [&] { return evaluar("String(!!frames[0].print.__quelvaris)") == "true"; };
    ASSERT_TRUE(runUntil(instalado));
    // The routine installed into the child speaks for the parent's document.
    evaluar("frames[0].print(), 0");
    // The child's print reports the parent's address, not /hijo.html.
    EXPECT_EQ(siguienteMensaje(), R"({"tipo":"pagina","url":")" + url("/padre.html") + "\"}");

    // Navigating the child gives it a new window whose print lacks the mark until the parent
    // installs it again.
    evaluar("frames[0].location.href = '/otro.html', 0");
    ASSERT_TRUE(runUntil([&] {
        return evaluar("String(frames[0].document.body && frames[0].document.body.textContent)") ==
               "dos";
    }));
    EXPECT_TRUE(runUntil(instalado));
}

TEST_F(PrintScript, CrossOriginChildFrameIsLeftToItsOwnCopy) {
    // Only the top frame gets the script, so the cross-origin child keeps whatever print its own
    // document has.
    crearVista(WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
    // The child tells its parent whether its print function carries the mark.
    server.serve("/ajeno.html", R"(<script>setInterval(function () {
        parent.postMessage(String(!!window.print.__quelvaris), '*'); }, 100);</script>)");
    // The cross-origin frame comes first and the same-origin one second, so the same pass must go
    // on past the frame it cannot reach.
    server.serve("/padre.html", R"(<iframe src=")" + url("/ajeno.html", "docs") + R"("></iframe>
        <iframe src="/ajeno.html"></iframe>
        <script>var informes = []; addEventListener('message', function (e) {
          informes.push(e.origin.indexOf('docs.') >= 0 ? 'ajeno:' + e.data : 'propio:' + e.data);
        });</script>)");
    cargar(url("/padre.html"));
    // The same-origin frame after the cross-origin one is still installed by the same pass.
    ASSERT_TRUE(runUntil(
        [&] { return evaluar("String(informes.indexOf('propio:true') >= 0)") == "true"; }));
    // Taken from the same-origin frame, its print comes back only with a later periodic pass.
    evaluar("frames[1].print = function () {}, 0");
    // Waiting for the mark to return proves that a periodic pass ran after the replacement above.
    ASSERT_TRUE(
        runUntil([&] { return evaluar("String(!!frames[1].print.__quelvaris)") == "true"; }));
    // What the cross-origin frame says after that pass.
    const auto desde = evaluar("String(informes.length)");
    ASSERT_TRUE(runUntil([&] {
        return evaluar("String(informes.slice(" + desde +
                       ").some(function (i) { return i.indexOf('ajeno:') === 0; }))") == "true";
    }));
    // The cross-origin frame never reported a marked print, and it did report an unmarked one.
    EXPECT_EQ(evaluar("String(informes.indexOf('ajeno:true') >= 0)"), "false");
    EXPECT_EQ(evaluar("String(informes.indexOf('ajeno:false') >= 0)"), "true");
}

TEST_F(PrintScript, FiftyMegabytePdfReachesTheAppWhole) {
    // 50 << 20 is 52,428,800 bytes; the wait for the message is raised to 90 seconds for it.
    const std::string pdf = pdfDe(50u << 20);
    server.serve("/grande.pdf", pdf, "application/pdf");
    server.serve("/grande.html", R"(<embed type="application/pdf" src="/grande.pdf">)");
    cargar(url("/grande.html"));
    evaluar("window.print(), 0");
    auto mensaje = siguienteMensaje(90s);
    // Parses the message as the app does, handing it a GLib-allocated copy of the text.
    auto impresion = Impresion::desde(GCharPtr(g_strdup(mensaje.c_str())));
    ASSERT_TRUE(impresion && impresion->pdf);
    // EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps a failure from printing both 50
    // MB strings.
    EXPECT_TRUE(std::string(impresion->pdf->begin(), impresion->pdf->end()) == pdf);
    // The page still answers afterwards.
    EXPECT_EQ(evaluar("String(1 + 1)"), "2");
}

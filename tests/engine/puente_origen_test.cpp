// The page bridge serves only the portal's and the editor's own frames, whatever a frame's page
// script does; the frame's origin is read in the app's own script world.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/http.h"
#include "engine/web_fixture.h"
#include "screens/macos_webview.h"
#include "support/platform_fakes.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

// Calls both handlers from the frame it runs in and tells the page that holds the frame how each
// call ended. A frame also tries to reach the app's message handler past the bridge.
std::string sonda(const std::string& nombre) {
    return R"(<script>
(async function () {
  async function probar(handler, arg) {
    try { await window.QuelvarisBridge.callHandler(handler, arg); return 'ok'; }
    catch (e) { return e.name; }
  }
  var directo = typeof (window.webkit && window.webkit.messageHandlers &&
                        window.webkit.messageHandlers.quelvaris);
  var ventana = await probar('quelvarisVentana', 'https://destino.example/)" +
           nombre + R"(');
  var imprimir = await probar('quelvarisImprimir', '{"tipo":"pdf","datos":"JVBERi0xLjQK"}');
  (window.parent === window ? window : window.parent).postMessage(
      {marco: ')" +
           nombre +
           R"(', ventana: ventana, imprimir: imprimir, directo: directo}, '*');
})();
</script>)";
}

// The text as a double-quoted attribute value.
std::string atributo(const std::string& texto) {
    std::string out;
    for (char c : texto)
        out += c == '"'   ? std::string("&quot;")
               : c == '&' ? std::string("&amp;")
                          : std::string(1, c);
    return out;
}

// The text as a JavaScript string literal inside a script element.
std::string literalEnScript(const std::string& texto) {
    std::string json = nlohmann::json(texto).dump();
    for (auto i = json.find("</"); i != std::string::npos; i = json.find("</", i))
        json.replace(i, 2, "<\\/");
    return json;
}

class PuenteOrigenTest : public WebFixture {
protected:
    PuenteOrigenTest() {
        auto printer = std::make_unique<FakePdfPrinter>();
        impresora = printer.get();
        registry.pdfPrinter = std::move(printer);
        // The other site is served by the same loopback server, under its own name.
        webkit_network_session_allow_tls_certificate_for_host(sesionWeb(), devTrustedCertificate(),
                                                              "mapas.quelvaris.localhost");
    }

    MacOSWebview& vista(const std::string& url) {
        auto* v = Gtk::make_managed<MacOSWebview>(
            scope, url, [this](std::string url) { pedidas.push_back(url); });
        mostrar(*v);
        return *v;
    }

    // The reports of the named frames, once they have all arrived.
    nlohmann::json informes(MacOSWebview& v, const std::vector<std::string>& marcos) {
        nlohmann::json r;
        EXPECT_TRUE(runUntil([&] {
            r = js(v.controller(), "return window.informes || {}");
            return std::ranges::all_of(marcos, [&](auto& m) { return r.contains(m); });
        })) << r.dump();
        return r;
    }

    static constexpr const char* recolector = R"(<script>
window.informes = {};
addEventListener('message', function (e) { if (e.data && e.data.marco) informes[e.data.marco] = e.data; });
</script>)";

    FakePdfPrinter* impresora = nullptr;
    std::vector<std::string> pedidas;
};

TEST_F(PuenteOrigenTest, FramesOfAnotherOriginOrSandboxedAreRefusedAndNothingOpensOrPrints) {
    const std::string otroHost = "https://" + server.hostPort("mapas");
    pagina("mapas", "/marco", "<!doctype html>" + sonda("otro-host"));
    pagina("portal", "/aislado", "<!doctype html>" + sonda("aislado"));
    pagina("portal", "/p",
           std::string("<!doctype html>") + recolector + "<iframe src='" + otroHost +
               "/marco'></iframe>"
               "<iframe sandbox='allow-scripts' src='/aislado'></iframe>"
               "<iframe sandbox='allow-scripts' srcdoc=\"" +
               atributo(sonda("srcdoc-aislado")) + "\"></iframe>");
    auto& v = vista(portal("/p"));
    const std::vector<std::string> marcos = {"otro-host", "aislado", "srcdoc-aislado"};
    auto r = informes(v, marcos);
    for (auto& marco : marcos) {
        SCOPED_TRACE(marco);
        EXPECT_EQ(r[marco]["ventana"], "TypeError");
        EXPECT_EQ(r[marco]["imprimir"], "TypeError");
        EXPECT_EQ(r[marco]["directo"], "undefined");
    }
    // The portal's own call afterwards shows that the refused ones had their chance.
    js(v.controller(),
       "await window.QuelvarisBridge.callHandler('quelvarisVentana', 'https://fin.example/')");
    ASSERT_TRUE(runUntil([&] { return !pedidas.empty(); }));
    runFor(100ms);
    EXPECT_EQ(pedidas, std::vector<std::string>{"https://fin.example/"});
    EXPECT_TRUE(impresora->trabajos.empty());
}

TEST_F(PuenteOrigenTest, ThePortalsOwnFramesAreServedIncludingInheritedOrigins) {
    pagina("portal", "/marco", "<!doctype html>" + sonda("mismo-origen"));
    pagina("portal", "/p",
           std::string("<!doctype html>") + recolector + sonda("principal") +
               "<iframe src='/marco'></iframe>"
               "<iframe srcdoc=\"" +
               atributo(sonda("srcdoc")) +
               "\"></iframe>"
               "<iframe id=vacio src='about:blank'></iframe>"
               "<script>"
               "var b = new Blob([" +
               literalEnScript("<!doctype html>" + sonda("blob")) +
               "], {type: 'text/html'});"
               "var f = document.createElement('iframe'); f.src = URL.createObjectURL(b);"
               "document.body.appendChild(f);"
               "</script>");
    auto& v = vista(portal("/p"));
    const std::vector<std::string> marcos = {"principal", "mismo-origen", "srcdoc", "blob"};
    auto r = informes(v, marcos);
    for (auto& marco : marcos) {
        SCOPED_TRACE(marco);
        EXPECT_EQ(r[marco]["ventana"], "ok");
        EXPECT_EQ(r[marco]["imprimir"], "ok");
    }

    // An about:blank frame the portal writes into is the portal's too.
    auto vacio = js(v.controller(), R"(
        var w = document.getElementById('vacio').contentWindow;
        try { await w.QuelvarisBridge.callHandler('quelvarisVentana', 'https://destino.example/vacio');
              return 'ok'; } catch (e) { return e.name; })");
    EXPECT_EQ(vacio, "ok");
    ASSERT_TRUE(runUntil([&] { return pedidas.size() == 5 && impresora->trabajos.size() == 4; }));
}

TEST_F(PuenteOrigenTest, TheEditorsPagesPrintFromTheSecondaryWindow) {
    pagina("docs", "/doc/1", "<!doctype html><p>documento</p>");
    // As the secondary window makes it: no window requests of its own.
    auto* v = &WebFixture::vista(docs("/doc/1"));
    EXPECT_EQ(js(v->controller(), R"(
        await window.QuelvarisBridge.callHandler('quelvarisImprimir', '{"tipo":"pdf","datos":"JVBERi0xLjQK"}');
        return 'ok';)"),
              "ok");
    ASSERT_TRUE(runUntil([&] { return impresora->trabajos.size() == 1; }));
}

} // namespace

/*
 * Tests the view's in-page script through a `MacOSWebview` on the fixture's loopback server: link
 * clicks, `window.open`, editor frames that page script assigns, frames from parsed markup, and a
 * second injection. Each test serves a page, builds a view whose window callback appends every
 * requested address to `pedidas`, and runs page script with `js`. `mensajesAtendidos` then makes
 * sure the page's earlier bridge messages have been handled before `pedidas` is compared.
 * Table-driven tests reload the page before each case, so page state and requests from one case do
 * not carry into the next.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/web_fixture.h"
#include "screens/macos_webview.h"
#include "screens/scripts.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

// The page's own click handler sits between the links and the document, where an intercepted click
// must never arrive. It keeps mail and phone links from starting another program.
constexpr const char* paginaEnlaces = R"(<!doctype html><meta charset=utf-8>
<div id=zona>
  <a id=fragmento href="#seccion">fragmento</a>
  <a id=vacio href="">vacio</a>
  <a id=mailto href="MAILTO:alguien@example.com">mailto</a>
  <a id=tel href="TEL:+34600000000">tel</a>
  <a id=mismo href="/destino">mismo host</a>
  <a id=otro href="https://otro.example.org/x?y=1">otro host</a>
  <a id=anidado href="https://otro.example.org/z"><span id=dentro>dentro</span></a>
  <a id=blank href="/destino" target="_blank">blank</a>
  <a id=BLANK href="/destino" target="_BLANK">BLANK</a>
  <a id=relativo href="destino?x=1" target="_blank">relativo blank</a>
  <a id=nuevo href="/destino" target="_new">new</a>
  <a id=nombrado href="/destino" target="marco-que-no-existe">nombrado</a>
  <a id=otroNuevo href="https://otro.example.org/n" target="_new">otro new</a>
  <svg width=100 height=20>
    <a id=svgOtro href="https://otro.example.org/svg"><text id=svgTexto y=15>svg</text></a>
    <a id=svgBlank href="/destino" target="_blank"><text y=15>svg blank</text></a>
    <a id=svgXlink xlink:href="https://otro.example.org/xlink"><text y=15>xlink</text></a>
    <a id=svgMismo href="/destino"><text y=15>svg mismo</text></a>
  </svg>
</div>
<p id=seccion>seccion</p>
<script>
  window.vistos = [];
  document.getElementById('zona').addEventListener('click', function (e) {
    vistos.push(e.target.id);
    if (/^(mailto|tel):/i.test(e.target.getAttribute('href') || '')) e.preventDefault();
  });
</script>)";

class ScriptInAppTest : public WebFixture {
protected:
    // Hides the fixture's `vista`. It always loads a portal path, passes a window callback that
    // records each requested address, and waits for `cargando()` to turn false instead of using a
    // `LoadWatch`.
    MacOSWebview& vista(const std::string& path) {
        _vista = Gtk::make_managed<MacOSWebview>(
            scope, portal(path), [this](std::string url) { pedidas.push_back(url); });
        mostrar(*_vista);
        // Script run by the tests must find the loaded page, not the one still arriving.
        EXPECT_TRUE(runUntil([&] { return !_vista->cargando(); }));
        return *_vista;
    }
    // Valid only after `vista` has run; before that `_vista` is null.
    WebKitWebView* web() const { return _vista->controller(); }

    std::vector<std::string> pedidas;

private:
    MacOSWebview* _vista = nullptr;
};

TEST_F(ScriptInAppTest, LinksLeaveTheViewOnlyForNewTabsAndOtherHosts) {
    pagina("portal", "/enlaces/pagina", paginaEnlaces);
    struct Caso {
        const char* id;
        const char* clic; // the element clicked, when not the link itself
        // The one address the view must hand to the window callback, or none when the link stays
        // in the view.
        std::optional<std::string> pedida;
        // Whether the page's handler on `#zona` saw the click. It is checked only when nothing
        // navigated, because a new document drops `vistos`.
        bool llegaALaPagina;
        bool navega; // a new document replaced the page
    } casos[] = {
        {"fragmento", nullptr, std::nullopt, true, false},
        {"vacio", nullptr, std::nullopt, true, true},
        {"mailto", nullptr, std::nullopt, true, false},
        {"tel", nullptr, std::nullopt, true, false},
        {"mismo", nullptr, std::nullopt, true, true},
        {"otro", nullptr, "https://otro.example.org/x?y=1", false, false},
        {"anidado", "dentro", "https://otro.example.org/z", false, false},
        {"blank", nullptr, portal("/destino"), false, false},
        // Only the exact "_blank" is intercepted. The engine reads the others as new-window
        // requests, which the view follows itself.
        {"BLANK", nullptr, std::nullopt, true, true},
        {"nuevo", nullptr, std::nullopt, true, true},
        {"nombrado", nullptr, std::nullopt, true, true},
        {"otroNuevo", nullptr, "https://otro.example.org/n", false, false},
        {"relativo", nullptr, portal("/enlaces/destino?x=1"), false, false},
        {"svgOtro", "svgTexto", "https://otro.example.org/svg", false, false},
        {"svgBlank", nullptr, portal("/destino"), false, false},
        {"svgXlink", nullptr, "https://otro.example.org/xlink", false, false},
        {"svgMismo", nullptr, std::nullopt, true, true},
    };
    // One view serves every case; each case reloads the page in it instead.
    auto& v = vista("/enlaces/pagina");
    for (auto& caso : casos) {
        SCOPED_TRACE(caso.id);
        pedidas.clear();
        // The reload resets `window.marca` and `vistos`. `cargar` returns only once this load has
        // finished, so the watch below sees only loads the click starts.
        ASSERT_TRUE(cargar(v.controller(), portal("/enlaces/pagina")));
        // Falls back to the link's own id. For example, "anidado" clicks the inner span "dentro"
        // so the event bubbles up to the link.
        std::string clic = caso.clic ? caso.clic : caso.id;
        // Made before the click so that a load the click starts is counted.
        LoadWatch carga(web());
        // SVG elements have no click(): a dispatched click activates both kinds of link.
        js(web(),
           "window.marca = 1; document.getElementById('" + clic +
               "').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));");
        if (caso.navega) {
            ASSERT_TRUE(carga.waitFinished());
        } else {
            // The click's own messages have been handled; a navigation it started would be under
            // way within this grace.
            mensajesAtendidos(web());
            // Without this grace, a navigation that had not yet begun would still give zero
            // started loads.
            runFor(300ms);
            EXPECT_EQ(carga.started(), 0);
        }
        // `marca` is set in the same script as the click, so it survives only if the click did not
        // replace the document.
        auto estado = js(web(), "return {marca: window.marca === 1, vistos: window.vistos || []}");
        // With "mismo", the page is replaced: `marca` reads false, `!marca` is true and equals
        // `navega`. With "fragmento", only the hash changes and `marca` stays.
        EXPECT_EQ(!estado["marca"].get<bool>(), caso.navega);
        if (!caso.navega) {
            EXPECT_EQ(!estado["vistos"].empty(), caso.llegaALaPagina);
        }
        // An empty `pedida` expects `pedidas` to be empty, so a case that should stay in the view
        // also fails on any stray request.
        std::vector<std::string> esperadas;
        if (caso.pedida)
            esperadas.push_back(*caso.pedida);
        EXPECT_EQ(pedidas, esperadas);
    }
}

// `window.open` with an address hands the resolved address to the window callback and gives the
// page a stand-alone object with exactly five members. Its methods return nothing, and `closed`
// stays false even after `close`.
TEST_F(ScriptInAppTest, WindowOpenSendsAddressesAndReturnsAnInertWindow) {
    pagina("portal", "/docs/lista", "<!doctype html><p>lista</p>");
    vista("/docs/lista");
    auto r = js(web(), R"(
        var sinArgumento = window.open();
        var vacio = window.open('');
        var w = window.open('ver?id=7', 'nombre', 'width=300');
        return {
            sinArgumento: sinArgumento, vacio: vacio,
            miembros: Object.keys(w).sort(),
            closed: w.closed,
            llamadas: [w.focus(), w.blur(), w.close('x'), w.postMessage({a: 1}, '*')],
            cerradoDespues: w.closed
        };)");
    // The open request goes over the bridge; waiting here keeps the `pedidas` check from running
    // before it has been handled.
    mensajesAtendidos(web());
    // Without an address the page gets the engine's own answer: no new window in an embedded view.
    EXPECT_TRUE(r["sinArgumento"].is_null());
    EXPECT_TRUE(r["vacio"].is_null());
    EXPECT_EQ(r["miembros"],
              nlohmann::json::parse(R"(["blur","close","closed","focus","postMessage"])"));
    EXPECT_EQ(r["closed"], false);
    EXPECT_EQ(r["cerradoDespues"], false);
    // Each call returns undefined, which the JSON conversion writes as null inside an array.
    EXPECT_EQ(r["llamadas"], nlohmann::json::parse("[null,null,null,null]"));
    // The relative "ver?id=7" resolves against "/docs/lista" to "/docs/ver?id=7".
    EXPECT_EQ(pedidas, std::vector<std::string>{portal("/docs/ver?id=7")});
}

// An intercepted frame source goes to the window callback and the frame keeps no src attribute.
// The page's `cerrarEditor` is called if it exists; otherwise the dialog gets the "hidden" class.
// Own-host "/auth/token", other hosts without that path, and data and about schemes are left to
// load in the frame.
TEST_F(ScriptInAppTest, EditorFramesGoToTheWindowAndTheModalClosesAfterTheScript) {
    pagina("portal", "/modal", R"(<!doctype html>
        <div id=dialogo role=dialog><div><iframe id=marco></iframe></div></div>)");
    struct Caso {
        const char* nombre;
        std::string asignar; // page script that sets the frame's source
        std::string fuente;
        bool intercepta;
        bool conCerrarEditor;
    } casos[] = {
        {"editor por propiedad", "marco.src = F", docs("/doc/1"), true, false},
        {"editor por atributo SRC", "marco.setAttribute('SRC', F)", docs("/doc/2"), true, true},
        {"otro host del dominio", "marco.src = F", "https://api." + hosts().domain + "/x", true,
         false},
        {"host propio con /auth/token", "marco.src = F", portal("/auth/token?token=t"), false,
         false},
        {"otro host con /auth/token", "marco.setAttribute('src', F)",
         "https://otro.example.org/auth/token?token=t", true, false},
        {"otro host sin /auth/token", "marco.src = F", "https://otro.example.org/mapa", false,
         false},
        {"esquema data", "marco.src = F", "data:text/html,hola", false, false},
        {"esquema about", "marco.setAttribute('src', F)", "about:blank", false, false},
    };
    auto& v = vista("/modal");
    for (auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        pedidas.clear();
        ASSERT_TRUE(cargar(v.controller(), portal("/modal")));
        // `F` is written as a JSON string literal so any source becomes a valid script string. The
        // dialog's state is read once right after the assignment and again after 50 ms.
        auto r =
            js(web(), std::string(caso.conCerrarEditor
                                      ? "window.cerrarEditor = () => { window.cerrado = true; };"
                                      : "") +
                          "var marco = document.getElementById('marco'); var F = " +
                          nlohmann::json(caso.fuente).dump() + ";" + caso.asignar + R"(;
            var antes = document.getElementById('dialogo').classList.contains('hidden');
            await new Promise(r => setTimeout(r, 50));
            return {antes: antes, oculto: document.getElementById('dialogo').classList.contains('hidden'),
                    cerrado: !!window.cerrado, fuente: marco.getAttribute('src')};)");
        mensajesAtendidos(web());
        // The dialog is never hidden in the same turn as the assignment, only after the assigning
        // script has finished.
        EXPECT_EQ(r["antes"], false);
        if (caso.intercepta) {
            EXPECT_EQ(pedidas, std::vector<std::string>{caso.fuente});
            // A null attribute means the src was kept off the frame rather than set and then
            // cleared to an empty string.
            EXPECT_TRUE(r["fuente"].is_null());
            EXPECT_EQ(r["cerrado"], caso.conCerrarEditor);
            EXPECT_EQ(r["oculto"], !caso.conCerrarEditor);
        } else {
            EXPECT_TRUE(pedidas.empty());
            EXPECT_EQ(r["fuente"], caso.fuente);
            EXPECT_EQ(r["oculto"], false);
        }
    }
}

// Editor frames written in the served HTML, or inserted through `innerHTML`, keep their src and
// send nothing to the window callback.
TEST_F(ScriptInAppTest, FramesFromParsedMarkupKeepTheirSource) {
    std::string editor = docs("/doc/9");
    pagina("portal", "/marcado",
           "<!doctype html><iframe id=a src='" + editor + "'></iframe><div id=zona></div>");
    vista("/marcado");
    auto r = js(web(), "document.getElementById('zona').innerHTML = '<iframe id=b src=\"" + editor +
                           "\"></iframe>'; return [document.getElementById('a').src, "
                           "document.getElementById('b').src];");
    mensajesAtendidos(web());
    EXPECT_EQ(r, nlohmann::json::array({editor, editor}));
    EXPECT_TRUE(pedidas.empty());
}

// Injecting the script a second time must not double its handlers. One click and one `window.open`
// give exactly one request each.
TEST_F(ScriptInAppTest, InjectedTwiceInstallsOnce) {
    pagina("portal", "/enlaces/pagina", paginaEnlaces);
    vista("/enlaces/pagina");
    js(web(), std::string(scripts::script_in_app));
    js(web(), "document.getElementById('otro').click(); window.open('/una');");
    mensajesAtendidos(web());
    EXPECT_EQ(pedidas,
              (std::vector<std::string>{"https://otro.example.org/x?y=1", portal("/una")}));
}

} // namespace

#include <gtest/gtest.h>

#include <adwaita.h>

#include <array>
#include <filesystem>
#include <functional>

#include "engine/web_fixture.h"
#include "screens/desktop_webview_screen.h"
#include "screens/ventana_emergente.h"
#include "support/frames.h"
#include "support/widget_tree.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

// The widgets a person sees: the hidden find bar's are left out.
template <class T> std::vector<T*> enPantalla(std::vector<T*> widgets) {
    std::erase_if(widgets, [](T* w) { return !w->get_mapped(); });
    return widgets;
}

class DesktopWebviewScreenTest : public WebFixture {
protected:
    DesktopWebviewScreen& pantalla() {
        runTask(registry.preferences->setBool("welcome_shown", true));
        pagina("portal", "/" + idioma + "/login",
               "<!doctype html><title>portal</title><p>portal</p>");
        _pantalla = Gtk::make_managed<DesktopWebviewScreen>(scope);
        mostrar(*_pantalla);
        EXPECT_TRUE(
            runUntil([&] { return _pantalla->portal() && !_pantalla->portal()->cargando(); }));
        return *_pantalla;
    }

    // A window request from the portal page, through the page bridge.
    void pedir(const std::string& url) {
        js(_pantalla->portal()->controller(),
           "await window.QuelvarisBridge.callHandler('quelvarisVentana', " +
               nlohmann::json(url).dump() + ")");
    }

    std::size_t cargasDelPortal() const {
        return peticionesA("portal", "/" + idioma + "/login").size();
    }

    DesktopWebviewScreen* _pantalla = nullptr;
};

TEST_F(DesktopWebviewScreenTest, WindowRequestsOpenKeepReplaceAndCloseTheSecondaryWindow) {
    idioma = "it";
    auto& p = pantalla();
    EXPECT_EQ(webkit_web_view_get_uri(p.portal()->controller()), portal("/it/login"));
    pagina("portal", "/a", "<!doctype html><p>a</p>");
    pagina("portal", "/b", "<!doctype html><p>b</p>");

    // Nothing opens: the app has handled the request by the time `pedir` returns.
    pedir("");
    runFor(200ms);
    EXPECT_EQ(p.ventana(), nullptr);

    pedir(portal("/a"));
    ASSERT_TRUE(runUntil([&] { return p.ventana() != nullptr; }));
    auto* primera = p.ventana();
    EXPECT_EQ(primera->url(), portal("/a"));
    ASSERT_TRUE(runUntil([&] { return peticionesA("portal", "/a").size() == 1; }));

    pedir(portal("/a"));
    runFor(300ms);
    EXPECT_EQ(p.ventana(), primera);
    EXPECT_EQ(peticionesA("portal", "/a").size(), 1u);

    pedir(portal("/b"));
    ASSERT_TRUE(runUntil([&] { return p.ventana() && p.ventana()->url() == portal("/b"); }));
    EXPECT_EQ(descendants<VentanaEmergente>(p).size(), 1u);

    // The dimmed margin takes the pointer: nothing of the portal below can be reached.
    ASSERT_TRUE(runUntil([&] { return p.ventana()->get_width() > 0; }));
    auto* tocado = p.pick(5, 5);
    EXPECT_EQ(tocado, p.ventana()) << (tocado ? G_OBJECT_TYPE_NAME(tocado->gobj()) : "nada");

    ASSERT_EQ(cargasDelPortal(), 1u);
    auto botones = enPantalla(descendants<Gtk::Button>(*p.ventana()));
    ASSERT_EQ(botones.size(), 1u);
    EXPECT_EQ(botones[0]->get_tooltip_text(), "Cerrar");
    LoadWatch recargas(p.portal()->controller());
    gtk_widget_activate(GTK_WIDGET(botones[0]->gobj()));
    ASSERT_TRUE(runUntil([&] { return p.ventana() == nullptr; }));
    EXPECT_TRUE(descendants<VentanaEmergente>(p).empty());
    ASSERT_TRUE(recargas.waitFinished());
    runFor(300ms);
    EXPECT_EQ(recargas.started(), 1);
    EXPECT_EQ(cargasDelPortal(), 2u);
}

TEST_F(DesktopWebviewScreenTest, UnreadableWelcomeStateShowsThePortalAndSaysSoOnce) {
    pagina("portal", "/es/login", "<!doctype html><title>portal</title><p>portal</p>");
    const auto archivo = JsonPreferencesStore::defaultPath();
    std::filesystem::create_directories(archivo.parent_path());
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"welcome_shown of another type",
         [&] { runTask(registry.preferences->setString("welcome_shown", "si")); }},
        // A folder where the file should be cannot be read; a missing file would be a first run.
        {"unreadable file", [&] { std::filesystem::create_directory(archivo); }},
    };
    for (auto& [caso, preparar] : casos) {
        SCOPED_TRACE(caso);
        preparar();
        registry.preferences = std::make_unique<JsonPreferencesStore>();
        auto* p = Gtk::make_managed<DesktopWebviewScreen>(scope);
        mostrar(*p);
        // The notice goes away by itself after a while: it is read as soon as the portal is made.
        ASSERT_TRUE(runUntil([&] { return p->portal() != nullptr; }));
        EXPECT_FALSE(p->bienvenida());
        std::vector<std::string> avisos;
        for (auto* l : descendants<Gtk::Label>(*p))
            if (l->get_mapped() && !l->get_text().empty())
                avisos.push_back(l->get_text());
        EXPECT_EQ(avisos, std::vector<std::string>{"Algo ha salido mal"});
        std::filesystem::remove_all(archivo.parent_path());
        std::filesystem::create_directories(archivo.parent_path());
    }
}

TEST_F(DesktopWebviewScreenTest, ALanguageChangeKeepsThePortalPage) {
    auto& p = pantalla();
    auto* vista = p.portal();
    runTask(scope.read<TraduccionesProvider>().setIdioma("en"));
    runFor(300ms);
    EXPECT_EQ(p.portal(), vista);
    EXPECT_TRUE(peticionesA("portal", "/en/login").empty());
    EXPECT_EQ(webkit_web_view_get_uri(vista->controller()), portal("/es/login"));
}

TEST_F(DesktopWebviewScreenTest, TheEditorOpensSignedInWithoutTheTokenInItsAddress) {
    auto& p = pantalla();
    pagina("docs", "/doc/3", "<!doctype html><p>editor</p>");
    pedir(docs("/auth/token?token=secreto-123&redirect=%2Fdoc%2F3"));
    ASSERT_TRUE(runUntil([&] { return p.ventana() != nullptr; }));
    ASSERT_TRUE(runUntil([&] { return !peticionesA("docs", "/doc/3").empty(); }));

    auto primera = peticionesA("docs", "/doc/3").front();
    EXPECT_EQ(primera.cookie, "auth_token=secreto-123");
    EXPECT_TRUE(peticionesA("docs", "/auth/token?token=secreto-123&redirect=%2Fdoc%2F3").empty());
    EXPECT_EQ(p.ventana()->url(), docs("/doc/3"));
    auto etiquetas = enPantalla(descendants<Gtk::Label>(*p.ventana()));
    ASSERT_EQ(etiquetas.size(), 1u);
    EXPECT_EQ(etiquetas[0]->get_text(), "docs.quelvaris.localhost");
    std::string mostrada = webkit_web_view_get_uri(p.ventana()->cuerpo().controller());
    EXPECT_EQ(mostrada.find("secreto"), std::string::npos);
}

TEST_F(DesktopWebviewScreenTest, TitleIsTheHostAndNeverTheQueryOrFragment) {
    struct Caso {
        const char* url;
        const char* titulo;
    } casos[] = {
        {"https://otro.example.org/una/ruta?x=1", "otro.example.org"},
        {"about:blank", ""},
        {"no es una dirección", "no es una dirección"},
        // Addresses the engine loads although GLib cannot decode or read them.
        {"https://otro.example.org/a%00b?token=secreto", "otro.example.org"},
        {"https://otro.example.org/?token=secreto%00", "otro.example.org"},
        {"https:otro.example.org/doc?token=secreto", "otro.example.org"},
        {"https://u:secreto@otro.example.org:/doc", "otro.example.org"},
        {"https:\\\\otro.example.org\\doc?token=secreto", "otro.example.org"},
        // Without a host, what is left of the text shows, but never its query or fragment.
        {"https:///?token=secreto", ""},
        {"sin dirección?token=secreto#y", "sin dirección"},
    };
    for (auto& caso : casos)
        EXPECT_EQ(VentanaEmergente::titulo(caso.url), caso.titulo) << caso.url;
}

TEST_F(DesktopWebviewScreenTest, OnlyWebAddressesAndThePortalsBlobsOpenAWindow) {
    auto& p = pantalla();
    const std::string deOtroOrigen = "blob:https://" + server.hostPort("mapas") + "/1e0c";
    for (std::string ignorada :
         {std::string("data:text/html,<b>hola</b>"), std::string("javascript:alert(1)"),
          std::string("file:///etc/hosts"), std::string("about:blank"), deOtroOrigen}) {
        SCOPED_TRACE(ignorada);
        pedir(ignorada);
    }
    // A web address afterwards shows that the requests before it had their chance.
    pagina("portal", "/a", "<!doctype html><p>a</p>");
    pedir(portal("/a"));
    ASSERT_TRUE(runUntil([&] { return p.ventana() != nullptr; }));
    EXPECT_EQ(p.ventana()->url(), portal("/a"));

    // The portal's own blob document opens.
    auto blob = js(p.portal()->controller(),
                   "return URL.createObjectURL(new Blob(['<p>informe</p>'], {type: 'text/html'}))");
    pedir(blob.get<std::string>());
    ASSERT_TRUE(runUntil([&] { return p.ventana() && p.ventana()->url() == blob; }));
}

// The widget as the display would show it, as B8G8R8A8 premultiplied pixels; saved as a PNG for
// people.
struct Imagen {
    int ancho;
    std::vector<guchar> pixeles;
    std::array<int, 4> bgra(int x, int y) const {
        auto* p = &pixeles[(y * ancho + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Imagen renderizar(Gtk::Widget& widget, const std::string& png) {
    auto paintable = adopt(gtk_widget_paintable_new(widget.gobj()));
    const int ancho = widget.get_width(), alto = widget.get_height();
    auto snapshot = adopt(gtk_snapshot_new());
    gdk_paintable_snapshot(GDK_PAINTABLE(paintable.get()), GDK_SNAPSHOT(snapshot.get()), ancho,
                           alto);
    CPtr<GskRenderNode, gsk_render_node_unref> nodo(gtk_snapshot_free_to_node(snapshot.release()));
    auto* renderer = gtk_native_get_renderer(widget.get_native()->gobj());
    auto textura = adopt(gsk_renderer_render_texture(renderer, nodo.get(), nullptr));
    gdk_texture_save_to_png(textura.get(), png.c_str());
    Imagen imagen{ancho, std::vector<guchar>(std::size_t(ancho) * alto * 4)};
    gdk_texture_download(textura.get(), imagen.pixeles.data(), std::size_t(ancho) * 4);
    return imagen;
}

TEST_F(DesktopWebviewScreenTest, SecondaryWindowColoursFollowTheTheme) {
    pagina("portal", "/p", "<!doctype html><p>p</p>");
    struct Caso {
        bool oscuro;
        std::array<int, 4> barra; // B, G, R, A
    } casos[] = {{false, {0xF5, 0xF5, 0xF5, 255}}, {true, {0x3B, 0x29, 0x1E, 255}}};
    for (auto& caso : casos) {
        SCOPED_TRACE(caso.oscuro ? "oscuro" : "claro");
        adw_style_manager_set_color_scheme(adw_style_manager_get_default(),
                                           caso.oscuro ? ADW_COLOR_SCHEME_FORCE_DARK
                                                       : ADW_COLOR_SCHEME_FORCE_LIGHT);
        Gtk::Box raiz;
        auto* ventana = Gtk::make_managed<VentanaEmergente>(scope, portal("/p"), [] {});
        raiz.append(*ventana);
        mostrar(raiz);
        ASSERT_TRUE(
            runUntil([&] { return !ventana->cuerpo().cargando() && ventana->get_width() > 0; }));
        ASSERT_TRUE(waitForFrames(*ventana));
        auto imagen =
            renderizar(*ventana, std::string(QUELVARIS_BINARY_DIR) + "/ventana_emergente" +
                                     (caso.oscuro ? "_oscura" : "_clara") + ".png");
        // The scrim: black at 45 %, premultiplied.
        EXPECT_EQ(imagen.bgra(5, 5), (std::array<int, 4>{0, 0, 0, 115}));
        // Inside the 24 px margin, in the title bar, clear of the title and the button.
        EXPECT_EQ(imagen.bgra(ventana->get_width() / 2, 24 + 6), caso.barra);
        window.unset_child();
    }
}

} // namespace

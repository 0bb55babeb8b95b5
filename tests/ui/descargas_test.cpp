#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/web_fixture.h"
#include "screens/descargas.h"
#include "screens/desktop_webview_screen.h"
#include "screens/ventana_emergente.h"
#include "support/platform_fakes.h"
#include "support/render.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

void textosDe(GtkWidget* widget, std::vector<std::string>& out) {
    if (GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget))
        out.emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
    for (auto* hijo = gtk_widget_get_first_child(widget); hijo;
         hijo = gtk_widget_get_next_sibling(hijo))
        textosDe(hijo, out);
}

void botonesCon(GtkWidget* widget, const std::string& etiqueta, std::vector<GtkWidget*>& out) {
    const char* texto = GTK_IS_BUTTON(widget) ? gtk_button_get_label(GTK_BUTTON(widget)) : nullptr;
    if (texto && texto == etiqueta && gtk_widget_get_mapped(widget))
        out.push_back(widget);
    for (auto* hijo = gtk_widget_get_first_child(widget); hijo;
         hijo = gtk_widget_get_next_sibling(hijo))
        botonesCon(hijo, etiqueta, out);
}

std::string leer(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A page that offers one download by a click on its link.
std::string paginaCon(const std::string& enlace) {
    return "<!doctype html><meta charset=utf-8><body>" + enlace +
           R"(<script>
function exportar(nombre, texto, tipo) {
  var a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([texto], {type: tipo}));
  a.download = nombre;
  document.body.appendChild(a);
  a.click();
}
</script>)";
}

// The portal screen with its downloads going to a folder of the test's own; the server answers
// "/adjunto/NAME" as an attachment and "/parcial/NAME" with half its body until told.
class DescargasTest : public WebFixture {
protected:
    DescargasTest() {
        carpeta = fs::path(g_get_user_config_dir()).parent_path() / "Descargas";
        std::ofstream(fs::path(g_get_user_config_dir()) / "user-dirs.dirs")
            << "XDG_DOWNLOAD_DIR=\"" << carpeta.string() << "\"\n";
        g_reload_user_special_dirs_cache();
        registry.urlLauncher = std::make_unique<FakeUrlLauncher>();

        server.handle("/adjunto/", [this](SoupServerMessage* msg, const char* path) {
            std::string nombre = path + std::string("/adjunto/").size();
            auto* headers = soup_server_message_get_response_headers(msg);
            soup_message_headers_append(headers, "Content-Disposition",
                                        ("attachment; filename=\"" + nombre + "\"").c_str());
            soup_server_message_set_status(msg, 200, nullptr);
            soup_server_message_set_response(msg, "application/octet-stream", SOUP_MEMORY_COPY,
                                             contenido.data(), contenido.size());
        });
        server.handle("/error/", [this](SoupServerMessage* msg, const char* path) {
            std::string nombre = path + std::string("/error/").size();
            soup_message_headers_append(soup_server_message_get_response_headers(msg),
                                        "Content-Disposition",
                                        ("attachment; filename=\"" + nombre + "\"").c_str());
            soup_server_message_set_status(msg, 500, nullptr);
            soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_COPY, "<p>error", 8);
        });
        server.handle("/raro", [this](SoupServerMessage* msg, const char*) {
            soup_server_message_set_status(msg, 200, nullptr);
            soup_server_message_set_response(msg, "application/x-quelvaris", SOUP_MEMORY_COPY,
                                             contenido.data(), contenido.size());
        });
        server.handle("/parcial/", [this](SoupServerMessage* msg, const char* path) {
            std::string nombre = path + std::string("/parcial/").size();
            auto stream = adopt(soup_server_message_steal_connection(msg));
            std::string cabecera = "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\n"
                                   "Content-Disposition: attachment; filename=\"" +
                                   nombre +
                                   "\"\r\nContent-Length: " + std::to_string(2 * mitad.size()) +
                                   "\r\n\r\n" + mitad;
            g_output_stream_write_all(g_io_stream_get_output_stream(stream.get()), cabecera.data(),
                                      cabecera.size(), nullptr, nullptr, nullptr);
            abiertas.push_back(std::move(stream));
        });
    }

    DesktopWebviewScreen& pantalla() {
        runTask(registry.preferences->setBool("welcome_shown", true));
        pagina("portal", "/" + idioma + "/login", "<!doctype html><title>portal</title>");
        _pantalla = Gtk::make_managed<DesktopWebviewScreen>(scope);
        mostrar(*_pantalla);
        EXPECT_TRUE(
            runUntil([&] { return _pantalla->portal() && !_pantalla->portal()->cargando(); }));
        return *_pantalla;
    }

    // Opens a page in a view and runs a script there.
    void enVista(WebKitWebView* view, const std::string& html, const std::string& script) {
        pagina("portal", "/exportar", html);
        ASSERT_TRUE(cargar(view, portal("/exportar")));
        js(view, script);
    }

    // The last half of the body of the n-th partial answer, then its end.
    void completar(std::size_t n) {
        auto* out = g_io_stream_get_output_stream(abiertas.at(n).get());
        g_output_stream_write_all(out, mitad.data(), mitad.size(), nullptr, nullptr, nullptr);
        g_io_stream_close(abiertas[n].get(), nullptr, nullptr);
    }
    void cortar(std::size_t n) { g_io_stream_close(abiertas.at(n).get(), nullptr, nullptr); }

    std::set<std::string> archivos() const {
        std::set<std::string> nombres;
        std::error_code ec;
        for (auto& entrada : fs::directory_iterator(carpeta, ec))
            nombres.insert(entrada.path().filename().string());
        return nombres;
    }

    std::vector<std::string> avisos() const {
        std::vector<std::string> textos;
        textosDe(GTK_WIDGET(_pantalla->gobj()), textos);
        std::erase(textos, "");
        return textos;
    }
    bool hayAviso(const std::string& texto) const {
        auto textos = avisos();
        return std::ranges::find(textos, texto) != textos.end();
    }
    // The notice buttons on screen with this label.
    std::vector<GtkWidget*> botones(const std::string& etiqueta) const {
        std::vector<GtkWidget*> out;
        botonesCon(GTK_WIDGET(_pantalla->gobj()), etiqueta, out);
        return out;
    }

    FakeUrlLauncher& lanzador() { return static_cast<FakeUrlLauncher&>(*registry.urlLauncher); }

    fs::path carpeta;
    std::string contenido = "PK\x03\x04 hoja de cuotas";
    std::string mitad = std::string(40000, '%');
    std::vector<Ref<GIOStream>> abiertas;
    DesktopWebviewScreen* _pantalla = nullptr;
};

} // namespace

TEST_F(DescargasTest, EachKindOfDownloadIsSavedWithItsBytesAndItsNotice) {
    struct Caso {
        const char* que;
        std::string html;
        std::string script;
        std::string archivo;
        std::string bytes;
        std::string aviso;
    };
    const std::string csv = "piso;cuota\n1A;85,00\n";
    const Caso casos[] = {
        // Neighbouring rows tell different notices apart.
        {"attachment", paginaCon("<a id=a href='/adjunto/cuotas-marzo.xlsx'>x</a>"),
         "document.getElementById('a').click()", "cuotas-marzo.xlsx", contenido,
         "Excel descargado"},
        {"data: link",
         paginaCon("<a id=a download='recibo.pdf' "
                   "href='data:application/pdf;base64,JVBERi0xLjQ='>x</a>"),
         "document.getElementById('a').click()", "recibo.pdf", "%PDF-1.4", "PDF descargado"},
        {"blob export", paginaCon(""),
         "exportar('cuotas.csv', " + nlohmann::json(csv).dump() + ", 'text/csv')", "cuotas.csv",
         csv, "Excel descargado"},
        {"blob export without a name", paginaCon(""), "exportar('', 'x', 'application/pdf')",
         "descarga.pdf", "x", "PDF descargado"},
        {"a response the view cannot show", paginaCon(""), "location.href = '/raro'", "raro",
         contenido, "Se ha descargado «raro»"},
    };
    auto& p = pantalla();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.que);
        fs::remove_all(carpeta);
        enVista(p.portal()->controller(), caso.html, caso.script);
        // The notice comes with the file under its name.
        ASSERT_TRUE(runUntil([&] { return archivos() == std::set<std::string>{caso.archivo}; }));
        EXPECT_TRUE(runUntil([&] { return hayAviso(caso.aviso); }));
        EXPECT_EQ(leer(carpeta / caso.archivo), caso.bytes);
        EXPECT_EQ(webkit_web_view_get_uri(p.portal()->controller()), portal("/exportar"));
    }
}

TEST_F(DescargasTest, TheSecondaryWindowsDownloadsAreSavedAndOpenedFromTheNotice) {
    auto& p = pantalla();
    pagina("portal", "/ventana", paginaCon(""));
    js(p.portal()->controller(), "await window.QuelvarisBridge.callHandler('quelvarisVentana', " +
                                     nlohmann::json(portal("/ventana")).dump() + ")");
    ASSERT_TRUE(runUntil([&] { return p.ventana() != nullptr; }));
    ASSERT_TRUE(runUntil([&] { return !p.ventana()->cuerpo().cargando(); }));
    auto* vista = p.ventana()->cuerpo().controller();
    js(vista, "exportar('acta.docx', 'acta', 'application/octet-stream')");
    ASSERT_TRUE(runUntil([&] { return hayAviso("Se ha descargado «acta.docx»"); }));
    EXPECT_EQ(leer(carpeta / "acta.docx"), "acta");
    savePng(window, "descarga_terminada");

    auto abrir = botones("Abrir");
    ASSERT_EQ(abrir.size(), 1u);
    gtk_widget_activate(abrir[0]);
    ASSERT_TRUE(runUntil([&] { return !lanzador().abiertas.empty(); }));
    GCharPtr ruta(g_filename_from_uri(lanzador().abiertas[0].c_str(), nullptr, nullptr));
    EXPECT_EQ(fs::path(ruta.get()), carpeta / "acta.docx");

    // A file the desktop cannot open is said so.
    lanzador().falla = true;
    js(vista, "exportar('acta.docx', 'otra', 'application/octet-stream')");
    ASSERT_TRUE(runUntil([&] {
        return hayAviso("Se ha descargado «acta (1).docx»") && botones("Abrir").size() == 1;
    }));
    gtk_widget_activate(botones("Abrir")[0]);
    EXPECT_TRUE(runUntil([&] { return hayAviso("No se ha podido abrir «acta (1).docx»"); }));
}

TEST_F(DescargasTest, SameNamesNeverOverwriteAndNoHalfFileCarriesTheName) {
    idioma = "en";
    auto& p = pantalla();
    fs::create_directories(carpeta);
    std::ofstream(carpeta / "informe.pdf") << "el del usuario";

    // Two downloads of one name at once, each with half of its body.
    enVista(p.portal()->controller(), paginaCon("<a id=a href='/parcial/informe.pdf'>x</a>"),
            "document.getElementById('a').click()");
    ASSERT_TRUE(runUntil([&] { return archivos().size() > 1; }));
    js(p.portal()->controller(), "document.getElementById('a').click()");
    ASSERT_TRUE(runUntil([&] { return abiertas.size() == 2 && hayAviso("Downloading PDF… 50%"); }));
    savePng(window, "descarga_en_curso");
    for (auto& nombre : archivos())
        EXPECT_TRUE(nombre == "informe.pdf" || nombre.starts_with(".informe.pdf.")) << nombre;

    completar(1);
    ASSERT_TRUE(runUntil([&] { return archivos().contains("informe (1).pdf"); }));
    completar(0);
    ASSERT_TRUE(runUntil([&] { return archivos().contains("informe (2).pdf"); }));
    EXPECT_EQ(archivos(),
              (std::set<std::string>{"informe.pdf", "informe (1).pdf", "informe (2).pdf"}));
    EXPECT_EQ(leer(carpeta / "informe.pdf"), "el del usuario");
    EXPECT_EQ(leer(carpeta / "informe (2).pdf"), mitad + mitad);
    EXPECT_TRUE(hayAviso("PDF downloaded"));
}

TEST_F(DescargasTest, FailedAndCancelledDownloadsLeaveNothingBehind) {
    auto& p = pantalla();
    const std::string fallo = "No se ha podido descargar el PDF";

    // The progress notice's button cancels; a cancelled download is no failure to report.
    enVista(p.portal()->controller(), paginaCon("<a id=a href='/parcial/recibo.pdf'>x</a>"),
            "document.getElementById('a').click()");
    ASSERT_TRUE(runUntil([&] { return hayAviso("Descargando PDF… 50\u00a0%"); }));
    auto cancelar = botones("Cancelar");
    ASSERT_EQ(cancelar.size(), 1u);
    gtk_widget_activate(cancelar[0]);
    ASSERT_TRUE(runUntil([&] { return archivos().empty(); }));
    runFor(300ms);
    EXPECT_FALSE(hayAviso(fallo));

    // A cut connection.
    js(p.portal()->controller(), "document.getElementById('a').click()");
    ASSERT_TRUE(runUntil([&] { return abiertas.size() == 2 && !archivos().empty(); }));
    cortar(1);
    ASSERT_TRUE(runUntil([&] { return hayAviso(fallo); }));
    EXPECT_TRUE(runUntil([&] { return archivos().empty(); }));

    // A server error is no file, whatever its name says.
    js(p.portal()->controller(), "location.href = '/error/cuotas.xlsx'");
    ASSERT_TRUE(runUntil([&] { return hayAviso("No se ha podido descargar el Excel"); }));
    EXPECT_TRUE(runUntil([&] { return archivos().empty(); }));
}

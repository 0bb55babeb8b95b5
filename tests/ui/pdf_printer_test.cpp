// The PDF print plug-in through GTK's export to a file: the real print path without paper.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <cairo-pdf.h>
#include <gtk/gtk.h>
#include <poppler.h>

#include "core/gobject.h"
#include "plugins/pdf_printer.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;

namespace {

// A PDF with one page for each given size, in points.
Bytes pdfConPaginas(std::initializer_list<std::pair<double, double>> tamanos) {
    // Cairo hands each chunk of PDF output to escribir, which appends it to pdf.
    std::vector<std::uint8_t> pdf;
    auto escribir = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    // The 100 by 100 size is only a start value: each page sets its own size before it is drawn.
    auto* surface = cairo_pdf_surface_create_for_stream(escribir, &pdf, 100, 100);
    auto* cr = cairo_create(surface);
    for (auto [ancho, alto] : tamanos) {
        cairo_pdf_surface_set_size(surface, ancho, alto);
        // Each page gets a frame inset 10 points and stroked with cairo's default width of 2, so
        // its ink spans the page width minus 18.
        cairo_rectangle(cr, 10, 10, ancho - 20, alto - 20);
        cairo_stroke(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // The stream is complete only after finish, so the bytes are copied into GBytes after it.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return Bytes(GBytesPtr(g_bytes_new(pdf.data(), pdf.size())));
}

// Poppler opens files by URI. On failure it records a test failure and returns -1, so any
// page-count comparison fails as well.
int paginasDe(const std::filesystem::path& file) {
    GError* error = nullptr;
    GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, &error));
    auto document = adopt(poppler_document_new_from_file(uri.get(), nullptr, &error));
    if (!document) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return -1;
    }
    return poppler_document_get_n_pages(document.get());
}

struct PaginaImpresa {
    double ancho, alto;
    // The width of what is drawn on it, in points.
    int anchoDibujado;
};

// Renders the page at one pixel per point onto white. It then finds the leftmost and rightmost
// pixels whose low byte, the blue channel of an RGB24 pixel, falls below 0xF0.
PaginaImpresa paginaImpresa(PopplerDocument* document, int numero) {
    auto page = adopt(poppler_document_get_page(document, numero));
    PaginaImpresa impresa{};
    poppler_page_get_size(page.get(), &impresa.ancho, &impresa.alto);
    // One pixel per point, on white.
    int w = static_cast<int>(impresa.ancho), h = static_cast<int>(impresa.alto);
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    auto* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    poppler_page_render_for_printing(page.get(), cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    int izquierda = w, derecha = -1;
    auto* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((reinterpret_cast<std::uint32_t*>(data + y * stride)[x] & 0xFF) < 0xF0) {
                izquierda = std::min(izquierda, x);
                derecha = std::max(derecha, x);
            }
    cairo_surface_destroy(surface);
    // A blank page leaves izquierda at w and derecha at -1, giving 0. Ink from x = 9 to x = 585
    // gives 577, a 595-point page at scale 1.
    impresa.anchoDibujado = derecha < izquierda ? 0 : derecha - izquierda + 1;
    return impresa;
}

// Every print in these tests writes to this single file in the user's cache folder.
std::filesystem::path salida() {
    return std::filesystem::path(g_get_user_cache_dir()) / "impreso.pdf";
}

} // namespace

// Pages in three sizes, one far larger than any paper, still come out as three pages.
TEST(GtkPdfPrinter, PrintsEveryPageOfTheDocument) {
    GtkPdfPrinter printer(salida());
    runTask(printer.printPdf(pdfConPaginas({{595, 842}, {842, 595}, {2000, 3000}}), "Quelvaris"));
    EXPECT_EQ(paginasDe(salida()), 3);
}

// Pages the paper's size keep scale 1. A smaller landscape page is not enlarged. A 2000 by 1000
// page shrinks to fit the rotated paper: on 595 by 842 paper that is min(842/2000, 595/1000) =
// 0.421. A page at twice the paper's size shrinks to 0.5.
TEST(GtkPdfPrinter, LandscapePagesGetLandscapePaperAndOnlyLargerPagesShrink) {
    // The export prints on the default paper, as the operation's own page setup has it.
    CPtr<GtkPaperSize, gtk_paper_size_free> papel(gtk_paper_size_new(nullptr));
    const double ancho = gtk_paper_size_get_width(papel.get(), GTK_UNIT_POINTS);
    const double alto = gtk_paper_size_get_height(papel.get(), GTK_UNIT_POINTS);
    struct Caso {
        double ancho, alto;
        bool apaisada;
        double escala;
    };
    const Caso casos[] = {
        {ancho, alto, false, 1},
        {alto, ancho, true, 1},
        {300, 200, true, 1},
        {2000, 1000, true, std::min(alto / 2000, ancho / 1000)},
        {ancho * 2, alto * 2, false, 0.5},
    };
    GtkPdfPrinter printer(salida());
    runTask(printer.printPdf(pdfConPaginas({{casos[0].ancho, casos[0].alto},
                                            {casos[1].ancho, casos[1].alto},
                                            {casos[2].ancho, casos[2].alto},
                                            {casos[3].ancho, casos[3].alto},
                                            {casos[4].ancho, casos[4].alto}}),
                             "Quelvaris"));

    GCharPtr uri(g_filename_to_uri(salida().c_str(), nullptr, nullptr));
    auto document = adopt(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
    ASSERT_TRUE(document);
    ASSERT_EQ(poppler_document_get_n_pages(document.get()), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto impresa = paginaImpresa(document.get(), i);
        // Landscape pages must come out on rotated paper. A 1-point tolerance allows for rounding.
        EXPECT_NEAR(impresa.ancho, casos[i].apaisada ? alto : ancho, 1);
        EXPECT_NEAR(impresa.alto, casos[i].apaisada ? ancho : alto, 1);
        // The fixture's frame runs 9 points in from each edge.
        EXPECT_NEAR(impresa.anchoDibujado, (casos[i].ancho - 18) * casos[i].escala, 2);
    }
}

// Empty bytes, HTML and a bare PDF header are each rejected with invalid_argument. No output file
// may remain after these attempts.
TEST(GtkPdfPrinter, BytesThatAreNotAPdfFailClearly) {
    GtkPdfPrinter printer(salida());
    for (std::string bytes :
         {std::string(), std::string("<html>no</html>"), std::string("%PDF-1.4\n")}) {
        SCOPED_TRACE(bytes);
        auto task = printer.printPdf(Bytes(GBytesPtr(g_bytes_new(bytes.data(), bytes.size()))),
                                     "Quelvaris");
        EXPECT_THROW(runTask(std::move(task)), std::invalid_argument);
    }
    // A whole document behind other bytes, which the renderer would still read.
    auto documento = pdfConPaginas({{595, 842}});
    std::vector<std::uint8_t> detras{'<', 'p', '>', '\n'};
    detras.insert(detras.end(), documento.begin(), documento.end());
    EXPECT_THROW(runTask(printer.printPdf(
                     Bytes(GBytesPtr(g_bytes_new(detras.data(), detras.size()))), "Quelvaris")),
                 std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(salida()));
}

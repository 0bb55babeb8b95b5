// The PDF print plug-in through GTK's export to a file: the real print path without paper.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <cairo-pdf.h>
#include <poppler.h>

#include "core/gobject.h"
#include "plugins/pdf_printer.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;

namespace {

// A PDF with one page for each given size, in points.
std::vector<std::uint8_t> pdfConPaginas(std::initializer_list<std::pair<double, double>> tamanos) {
    std::vector<std::uint8_t> pdf;
    auto escribir = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    auto* surface = cairo_pdf_surface_create_for_stream(escribir, &pdf, 100, 100);
    auto* cr = cairo_create(surface);
    for (auto [ancho, alto] : tamanos) {
        cairo_pdf_surface_set_size(surface, ancho, alto);
        cairo_rectangle(cr, 10, 10, ancho - 20, alto - 20);
        cairo_stroke(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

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

std::filesystem::path salida() {
    return std::filesystem::path(g_get_user_cache_dir()) / "impreso.pdf";
}

} // namespace

TEST(GtkPdfPrinter, PrintsEveryPageOfTheDocument) {
    GtkPdfPrinter printer(salida());
    runTask(printer.printPdf(pdfConPaginas({{595, 842}, {842, 595}, {2000, 3000}}), "Quelvaris"));
    EXPECT_EQ(paginasDe(salida()), 3);
}

TEST(GtkPdfPrinter, BytesThatAreNotAPdfFailClearly) {
    GtkPdfPrinter printer(salida());
    for (std::string bytes :
         {std::string(), std::string("<html>no</html>"), std::string("%PDF-1.4\n")}) {
        SCOPED_TRACE(bytes);
        auto task = printer.printPdf({bytes.begin(), bytes.end()}, "Quelvaris");
        EXPECT_THROW(runTask(std::move(task)), std::invalid_argument);
    }
    // A whole document behind other bytes, which the renderer would still read.
    auto documento = pdfConPaginas({{595, 842}});
    documento.insert(documento.begin(), {'<', 'p', '>', '\n'});
    EXPECT_THROW(runTask(printer.printPdf(std::move(documento), "Quelvaris")),
                 std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(salida()));
}

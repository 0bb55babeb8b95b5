#include "plugins/pdf_printer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <gtk/gtk.h>
#include <poppler.h>

#include "core/errors.h"
#include "core/gobject.h"
#include "core/signal.h"
#include "plugins/colocacion_pagina.h"

namespace quelvaris {

namespace {

Ref<PopplerDocument> abrirDocumento(const Bytes& pdf) {
    // The renderer also reads documents with anything before their header, and a page can send any
    // bytes: only what starts as a PDF file does reaches it.
    constexpr std::string_view cabecera = "%PDF-";
    if (pdf.size() < cabecera.size() || !std::equal(cabecera.begin(), cabecera.end(), pdf.begin()))
        throw std::invalid_argument("not a PDF document: no PDF header");
    // The document reads the bytes where they are: documents can be tens of megabytes.
    GError* error = nullptr;
    auto document = adopt(poppler_document_new_from_bytes(pdf.get(), nullptr, &error));
    if (!document) {
        GErrorPtr owner(error);
        throw std::invalid_argument(std::string("not a PDF document: ") + error->message);
    }
    if (poppler_document_get_n_pages(document.get()) < 1)
        throw std::invalid_argument("the PDF document has no pages");
    return document;
}

GtkWindow* ventanaActiva() {
    auto* app = g_application_get_default();
    return GTK_IS_APPLICATION(app) ? gtk_application_get_active_window(GTK_APPLICATION(app))
                                   : nullptr;
}

std::pair<double, double> tamanoPagina(PopplerPage* page) {
    double ancho = 0, alto = 0;
    poppler_page_get_size(page, &ancho, &alto);
    return {ancho, alto};
}

// Each page gets the paper in its own orientation.
void orientarPapel(PopplerDocument* document, int numero, GtkPageSetup* setup) {
    auto page = adopt(poppler_document_get_page(document, numero));
    auto [ancho, alto] = tamanoPagina(page.get());
    auto* papel = gtk_page_setup_get_paper_size(setup);
    auto colocacion = colocarPagina(ancho, alto, gtk_paper_size_get_width(papel, GTK_UNIT_POINTS),
                                    gtk_paper_size_get_height(papel, GTK_UNIT_POINTS));
    gtk_page_setup_set_orientation(setup, colocacion.girarPapel ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                                : GTK_PAGE_ORIENTATION_PORTRAIT);
}

// Draws one page of the document as it is, only shrunk to fit the paper when it is larger.
void dibujarPagina(PopplerDocument* document, GtkPrintContext* context, int numero) {
    auto page = adopt(poppler_document_get_page(document, numero));
    auto [ancho, alto] = tamanoPagina(page.get());
    // The context's paper is already turned for this page.
    auto colocacion = colocarPagina(ancho, alto, gtk_print_context_get_width(context),
                                    gtk_print_context_get_height(context));
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    cairo_save(cr);
    cairo_translate(cr, colocacion.x, colocacion.y);
    cairo_scale(cr, colocacion.escala, colocacion.escala);
    poppler_page_render_for_printing(page.get(), cr);
    cairo_restore(cr);
}

} // namespace

Task<> GtkPdfPrinter::printPdf(Bytes pdf, std::string jobName) {
    auto document = abrirDocumento(pdf);

    auto operation = adopt(gtk_print_operation_new());
    gtk_print_operation_set_job_name(operation.get(), jobName.c_str());
    gtk_print_operation_set_n_pages(operation.get(), poppler_document_get_n_pages(document.get()));
    gtk_print_operation_set_unit(operation.get(), GTK_UNIT_POINTS);
    // The document brings its own margins: a page the size of the paper prints at its own scale.
    gtk_print_operation_set_use_full_page(operation.get(), TRUE);
    gtk_print_operation_set_embed_page_setup(operation.get(), TRUE);
    gtk_print_operation_set_allow_async(operation.get(), TRUE);

    GtkPrintOperationResult resultado = GTK_PRINT_OPERATION_RESULT_IN_PROGRESS;
    Event finished;
    auto onSetup = connectSignal<void(GtkPrintOperation*, GtkPrintContext*, int, GtkPageSetup*)>(
        operation.get(), "request-page-setup",
        [doc = document.get()](GtkPrintOperation*, GtkPrintContext*, int n, GtkPageSetup* s) {
            orientarPapel(doc, n, s);
        });
    auto onDraw = connectSignal<void(GtkPrintOperation*, GtkPrintContext*, int)>(
        operation.get(), "draw-page",
        [doc = document.get()](GtkPrintOperation*, GtkPrintContext* c, int n) {
            dibujarPagina(doc, c, n);
        });
    auto onDone = connectSignal<void(GtkPrintOperation*, GtkPrintOperationResult)>(
        operation.get(), "done", [&](GtkPrintOperation*, GtkPrintOperationResult r) {
            resultado = r;
            finished.notifyAll();
        });

    auto action = GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG;
    if (!_exportFile.empty()) {
        gtk_print_operation_set_export_filename(operation.get(), _exportFile.c_str());
        action = GTK_PRINT_OPERATION_ACTION_EXPORT;
    }
    GError* error = nullptr;
    auto inmediato = gtk_print_operation_run(operation.get(), action, ventanaActiva(), &error);
    check(error);
    if (inmediato == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS &&
        resultado == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS)
        co_await finished.wait();
    else if (resultado == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS)
        resultado = inmediato;
    if (resultado == GTK_PRINT_OPERATION_RESULT_ERROR) {
        gtk_print_operation_get_error(operation.get(), &error);
        check(error);
    }
}

} // namespace quelvaris

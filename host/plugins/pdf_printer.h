#pragma once
#include <string>

#include "core/platform.h"

namespace quelvaris {

// Prints PDF documents through the GTK print dialog, rendering their pages with poppler.
class GtkPdfPrinter final : public PdfPrinter {
public:
    GtkPdfPrinter() = default;
    // Writes what would be printed into a PDF file instead of asking for a printer.
    explicit GtkPdfPrinter(std::string exportFile) : _exportFile(std::move(exportFile)) {}

    Task<> printPdf(Bytes pdf, std::string jobName) override;

private:
    std::string _exportFile;
};

} // namespace quelvaris

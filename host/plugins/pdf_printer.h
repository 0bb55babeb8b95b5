#pragma once
#include "core/platform.h"

namespace quelvaris {

// Prints PDF documents through the GTK print dialog, rendering their pages with poppler.
class GtkPdfPrinter final : public PdfPrinter {
public:
    Task<> printPdf(std::vector<std::uint8_t> pdf, std::string jobName) override;
};

} // namespace quelvaris

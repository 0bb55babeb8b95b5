#include "plugins/pdf_printer.h"

namespace quelvaris {

Task<> GtkPdfPrinter::printPdf(std::vector<std::uint8_t>, std::string) {
    throw std::runtime_error("PDF printing is not available yet");
    co_return;
}

} // namespace quelvaris

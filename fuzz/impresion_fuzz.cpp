// Print messages from a page: any text. A PDF read from it must survive the page script's own form.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <glib.h>

#include "criticos_fatales.h"
#include "readers/impresion_mensaje.h"

using quelvaris::Impresion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The engine hands messages over as C strings: the text ends at the first zero.
    auto impresion =
        Impresion::desde(quelvaris::GCharPtr(g_strndup(reinterpret_cast<const char*>(data), size)));
    if (!impresion)
        return 0;
    if (impresion->pdf && impresion->url)
        std::abort();
    if (impresion->pdf && impresion->pdf->size() > 0) {
        char* base64 = g_base64_encode(impresion->pdf->data(), impresion->pdf->size());
        auto otra = Impresion::desde(
            quelvaris::GCharPtr(g_strconcat(R"({"tipo":"pdf","datos":")", base64, "\"}", nullptr)));
        g_free(base64);
        if (!otra || !otra->pdf || !std::ranges::equal(*otra->pdf, *impresion->pdf))
            std::abort();
    }
    return 0;
}

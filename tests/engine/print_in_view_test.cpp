// Printing through the real portal view: its bridge, scripts and print handler.

#include <gtest/gtest.h>

#include "engine/web_fixture.h"
#include "screens/macos_webview.h"
#include "support/platform_fakes.h"

using namespace quelvaris;
using namespace quelvaris::testing;

namespace {
class ImpresionEnVista : public WebFixture {};
} // namespace

TEST_F(ImpresionEnVista, PortalAndSecondaryWindowViewsHandTheFramesPdfToThePrintService) {
    auto printer = std::make_unique<FakePdfPrinter>();
    auto* impresora = printer.get();
    registry.pdfPrinter = std::move(printer);
    // The length 20 is passed explicitly so that the zero byte and the bytes above 127 stay in the
    // string; the check at the end compares the printed PDF byte for byte, so nothing may be cut
    // at a null or recoded as text.
    const std::string pdf("%PDF-1.4\n\x00\xff\x80 recibo", 20);
    pagina("portal", "/recibo.pdf", pdf);
    pagina("portal", "/recibo",
           R"(<!doctype html><embed type="application/pdf" src="/recibo.pdf">)");

    // The secondary window's view is the one without a window action.
    for (bool portalView : {true, false}) {
        SCOPED_TRACE(portalView ? "portal view" : "secondary window's view");
        // A view given a window action plays the portal view and one given an empty OnVentana
        // plays the secondary window's view; both must hand the frame's PDF to the same print
        // service.
        auto* vista = Gtk::make_managed<MacOSWebview>(
            scope, portal("/recibo"),
            portalView ? MacOSWebview::OnVentana([](std::string) {}) : MacOSWebview::OnVentana());
        mostrar(*vista);
        ASSERT_TRUE(runUntil([&] { return !vista->cargando(); }));
        // Counting jobs first lets each pass wait only for its own new job, because the fake
        // printer still holds the job from the earlier pass.
        auto antes = impresora->trabajos.size();
        js(vista->controller(), "window.print()");
        ASSERT_TRUE(runUntil([&] { return impresora->trabajos.size() > antes; }));
        EXPECT_EQ(impresora->trabajos.back().nombre, "Quelvaris");
        EXPECT_EQ(std::string(impresora->trabajos.back().pdf.begin(),
                              impresora->trabajos.back().pdf.end()),
                  pdf);
    }
}

/*
 * Runs the app's first-run welcome overlay through forced light and dark colour schemes and checks
 * the page colour sampled at pixel (4, 4) frame by frame. The fixture installs a JSON preferences
 * store as the plugins, forces the light scheme, and gives each test a 900×700 application window
 * that `main` fills. Teardown destroys that window and then clears the plugins. One test checks
 * that both colours arrive and that the overlay object survives the switch. One checks that the
 * switch passes through colours in between rather than jumping, and one saves PNGs of the welcome
 * and of a themed sample window in each scheme.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "main.h"
#include "plugins/preferences_store.h"
#include "screens/desktop_webview_screen.h"
#include "support/frames.h"
#include "support/main_loop.h"
#include "support/render.h"
#include "widgets/curves.h"
#include "widgets/welcome_overlay.h"

using namespace quelvaris;
using namespace quelvaris::testing;

namespace {

// The page's expected colour in each scheme, as the 32-bit values `pixel` returns.
constexpr std::uint32_t kLightPage = 0xFFF8FAFC, kDarkPage = 0xFF0F172A;

class ThemeSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        registry.preferences = std::make_unique<JsonPreferencesStore>();
        setPlugins(&registry);
        // The scheme is set on the default style manager, which every window shares, so each test
        // starts from light and its first wait looks for kLightPage.
        adw_style_manager_set_color_scheme(adw_style_manager_get_default(),
                                           ADW_COLOR_SCHEME_FORCE_LIGHT);
        window = adw_application_window_new(nullptr);
        gtk_window_set_default_size(GTK_WINDOW(window), 900, 700);
    }
    void TearDown() override {
        gtk_window_destroy(GTK_WINDOW(window));
        // `registry` is a fixture member, so the plugins pointer is cleared here, before the
        // fixture and its registry are destroyed.
        setPlugins(nullptr);
    }

    Plugins registry;
    GtkWidget* window = nullptr;
};

// The colour of the page at a corner, sampled once per frame until it is `target`; gives every
// colour seen.
std::set<std::uint32_t> coloursUntil(Gtk::Widget& page, std::uint32_t target) {
    // Callers test the result with `contains(target)`: a set without the target means 300 frames
    // passed, or the frames stopped, before it appeared.
    std::set<std::uint32_t> seen;
    for (int frame = 0; frame < 300; ++frame) {
        if (!waitForFrames(page))
            break;
        // A frame whose render yields nothing adds no colour but still uses up one of the 300
        // tries.
        if (auto texture = render(page)) {
            auto colour = pixel(texture.get(), 4, 4);
            seen.insert(colour);
            if (colour == target)
                break;
        }
    }
    return seen;
}

} // namespace

TEST_F(ThemeSwitch, AppearanceChangeSwitchesThePageColoursAndKeepsThePage) {
    // `main`'s task runs to completion before the window is shown; the window's content is then
    // expected to be a MyApp.
    runTask(main(GTK_WINDOW(window)));
    auto* app = dynamic_cast<MyApp*>(
        Glib::wrap(adw_application_window_get_content(ADW_APPLICATION_WINDOW(window))));
    ASSERT_TRUE(app);
    gtk_window_present(GTK_WINDOW(window));
    auto& screen = app->home();
    // The overlay appears asynchronously, so the test polls until the screen exposes it.
    ASSERT_TRUE(runUntil([&] { return screen.bienvenida() != nullptr; })) << "a first run";
    auto* overlay = screen.bienvenida();

    EXPECT_TRUE(coloursUntil(*overlay, kLightPage).contains(kLightPage));
    adw_style_manager_set_color_scheme(adw_style_manager_get_default(),
                                       ADW_COLOR_SCHEME_FORCE_DARK);
    ASSERT_TRUE(coloursUntil(*overlay, kDarkPage).contains(kDarkPage));
    // Pointer identity shows that the scheme change did not rebuild the screen's welcome layer.
    EXPECT_EQ(screen.bienvenida(), overlay) << "the screen and its layers stay";

    adw_style_manager_set_color_scheme(adw_style_manager_get_default(),
                                       ADW_COLOR_SCHEME_FORCE_LIGHT);
    EXPECT_TRUE(coloursUntil(*overlay, kLightPage).contains(kLightPage));
}

TEST_F(ThemeSwitch, AppearanceChangeFadesThePageRatherThanJumping) {
    runTask(main(GTK_WINDOW(window)));
    auto* app = dynamic_cast<MyApp*>(
        Glib::wrap(adw_application_window_get_content(ADW_APPLICATION_WINDOW(window))));
    ASSERT_TRUE(app);
    gtk_window_present(GTK_WINDOW(window));
    auto& screen = app->home();
    ASSERT_TRUE(runUntil([&] { return screen.bienvenida() != nullptr; }));
    auto* overlay = screen.bienvenida();
    // Past the welcome's entrance, so that frames come at their normal pace.
    ASSERT_TRUE(waitForClock(*overlay, duracionEntrada));
    // Each pass starts from the colour the previous one ended on: first to dark from SetUp's
    // light, then back to light.
    for (auto [scheme, from, to] : {std::tuple{ADW_COLOR_SCHEME_FORCE_DARK, kLightPage, kDarkPage},
                                    {ADW_COLOR_SCHEME_FORCE_LIGHT, kDarkPage, kLightPage}}) {
        ASSERT_TRUE(coloursUntil(*overlay, from).contains(from));
        auto* reloj = overlay->get_frame_clock()->gobj();
        // The fade lasts 200 ms of the frame clock from about the change: frames drawn well inside
        // it show colours in between. On a machine too busy to draw two frames in that time there
        // is nothing to judge the fade by; only the colours' arrival counts then.
        const gint64 cambio = gdk_frame_clock_get_frame_time(reloj);
        adw_style_manager_set_color_scheme(adw_style_manager_get_default(), scheme);
        int dentro = 0, enMedio = 0;
        for (int frame = 0; frame < 300; ++frame) {
            // Unlike in coloursUntil, a missing frame or an empty render fails the test here.
            ASSERT_TRUE(waitForFrames(*overlay));
            auto texture = render(*overlay);
            ASSERT_TRUE(texture);
            const auto colour = pixel(texture.get(), 4, 4);
            // Frame times are in microseconds, so 150'000 is 150 ms after the change, well inside
            // the 200 ms fade. `dentro` counts those frames, and `enMedio` counts the ones among
            // them showing neither end colour.
            if (gdk_frame_clock_get_frame_time(reloj) - cambio < 150'000) {
                ++dentro;
                enMedio += colour != from && colour != to;
            }
            if (colour == to)
                break;
        }
        // With one frame or none inside the window there is no assertion; for example, dentro = 3
        // and enMedio = 0 fails.
        if (dentro >= 2)
            EXPECT_GT(enMedio, 0) << dentro << " frames inside the fade, none in between";
        // Records the count in the test's XML output, so slow runs can be told apart from fast
        // ones.
        RecordProperty(scheme == ADW_COLOR_SCHEME_FORCE_DARK ? "frames_into_dark"
                                                             : "frames_into_light",
                       dentro);
        // The loop may end after 300 frames without reaching `to`, so arrival is checked
        // separately.
        EXPECT_TRUE(coloursUntil(*overlay, to).contains(to));
    }
}

namespace {

// The toolkit's widgets the app makes, themed, on a page: text, the filled and flat buttons, and a
// notice.
Gtk::Widget& themedSample(AdwToastOverlay*& toasts) {
    // The returned widget is the toast overlay wrapping this page, and `toasts` receives the same
    // overlay as its C type.
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    // The "pagina" class gives the box the page background; the test later waits for the page
    // colour at (4, 4) of this widget.
    page->add_css_class("pagina");
    page->set_margin(0);
    page->append(*Gtk::make_managed<Gtk::Label>("Text"));
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    for (auto [label, cls] : {std::pair{"Filled", "suggested-action"}, {"Text", "flat"}}) {
        auto* b = Gtk::make_managed<Gtk::Button>(label);
        b->add_css_class(cls);
        row->append(*b);
    }
    page->append(*row);
    toasts = ADW_TOAST_OVERLAY(adw_toast_overlay_new());
    adw_toast_overlay_set_child(toasts, page->Gtk::Widget::gobj());
    auto* toast = adw_toast_new("A notice");
    // A timeout of 0 keeps the notice on screen, so it appears in the saved images.
    adw_toast_set_timeout(toast, 0);
    adw_toast_overlay_add_toast(toasts, toast);
    return *Glib::wrap(GTK_WIDGET(toasts));
}

} // namespace

TEST_F(ThemeSwitch, RendersTheWelcomeAndAThemedSampleForPeopleToLookAt) {
    runTask(main(GTK_WINDOW(window)));
    auto* app = dynamic_cast<MyApp*>(
        Glib::wrap(adw_application_window_get_content(ADW_APPLICATION_WINDOW(window))));
    ASSERT_TRUE(app);
    gtk_window_present(GTK_WINDOW(window));
    ASSERT_TRUE(runUntil([&] { return app->home().bienvenida() != nullptr; }));
    auto* overlay = app->home().bienvenida();
    ASSERT_TRUE(waitForClock(*overlay, duracionEntrada)) << "the entrance has run";

    AdwToastOverlay* toasts = nullptr;
    // The sample window lives on the test's stack and goes away when the test ends.
    Gtk::Window sampleWindow;
    sampleWindow.set_default_size(420, 420);
    auto& sample = themedSample(toasts);
    sampleWindow.set_child(sample);
    sampleWindow.present();

    for (auto [scheme, name, page] : {std::tuple{ADW_COLOR_SCHEME_FORCE_LIGHT, "light", kLightPage},
                                      {ADW_COLOR_SCHEME_FORCE_DARK, "dark", kDarkPage}}) {
        adw_style_manager_set_color_scheme(adw_style_manager_get_default(), scheme);
        // Past the theme switch in both windows.
        ASSERT_TRUE(waitForColour(*overlay, 4, 4, page)) << name;
        ASSERT_TRUE(waitForColour(*sampleWindow.get_child(), 4, 4, page)) << name;
        // One image per window and scheme, with names ending in "light" or "dark".
        savePng(*app, std::string("welcome_") + name);
        savePng(sampleWindow, std::string("theme_sample_") + name);
    }
}

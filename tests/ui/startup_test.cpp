/*
 * Starts the app in a fresh application window, after wiping the preferences folder, and checks
 * what startup does. It covers which providers are built, how the stored language sets the
 * toolkit's LANGUAGE variable, what happens to a corrupt preferences file, the text scale, and
 * when the window appears. start() runs main to its end and returns the window's content as MyApp,
 * or null if the content is something else.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <pango/pangocairo.h>

#include "core/hosts.h"
#include "main.h"
#include "plugins/preferences_store.h"
#include "providers/auth_provider.h"
#include "providers/banco_provider.h"
#include "providers/comunidad_provider.h"
#include "providers/cuotas_provider.h"
#include "providers/edificio_provider.h"
#include "providers/financial_provider.h"
#include "providers/notification_count_provider.h"
#include "providers/propietario_provider.h"
#include "providers/theme_provider.h"
#include "providers/traducciones_provider.h"
#include "screens/desktop_webview_screen.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;
namespace fs = std::filesystem;

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts with no stored preferences and no kept-aside files from earlier runs.
        fs::remove_all(JsonPreferencesStore::defaultPath().parent_path());
        registry.preferences = std::make_unique<JsonPreferencesStore>();
        setPlugins(&registry);
        window = adw_application_window_new(nullptr);
    }
    void TearDown() override {
        gtk_window_destroy(GTK_WINDOW(window));
        setPlugins(nullptr);
    }

    MyApp* start() {
        runTask(main(GTK_WINDOW(window)));
        return dynamic_cast<MyApp*>(
            Glib::wrap(adw_application_window_get_content(ADW_APPLICATION_WINDOW(window))));
    }

    Plugins registry;
    GtkWidget* window = nullptr;
};

// The scale the widget's text is laid out at.
double drawnTextScale(Gtk::Widget& widget) {
    // The resolution is in dots per inch and 96 means scale 1, so 124.8 gives 1.3.
    return pango_cairo_context_get_resolution(widget.get_pango_context()->gobj()) / 96;
}

} // namespace

TEST_F(Startup, OnlyTheThemeAndLanguageProvidersAreMadeAtStart) {
    MyApp* app = start();
    ASSERT_TRUE(app);
    auto& scope = app->scope();
    EXPECT_TRUE(scope.created<ThemeProvider>());
    EXPECT_TRUE(scope.created<TraduccionesProvider>());
    EXPECT_FALSE(scope.created<AuthProvider>());
    EXPECT_FALSE(scope.created<ComunidadProvider>());
    EXPECT_FALSE(scope.created<EdificioProvider>());
    EXPECT_FALSE(scope.created<FinancialProvider>());
    EXPECT_FALSE(scope.created<BancoProvider>());
    EXPECT_FALSE(scope.created<PropietarioProvider>());
    EXPECT_FALSE(scope.created<CuotasProvider>());
    EXPECT_FALSE(scope.created<NotificationCountProvider>());
    // Reading it from the scope yields the process-wide instance.
    EXPECT_EQ(&scope.read<NotificationCountProvider>(),
              NotificationCountProvider::instance().get());
}

TEST_F(Startup, StoredLanguageStartsTheAppAndToolkitTextsFollowTheProvider) {
    runTask(registry.preferences->setString("selected_language", "it"));
    MyApp* app = start();
    ASSERT_TRUE(app);
    auto& idioma = app->scope().read<TraduccionesProvider>();
    EXPECT_EQ(idioma.idioma(), "it");
    // LANGUAGE takes the stored language at start and then follows each setIdioma.
    EXPECT_STREQ(g_getenv("LANGUAGE"), "it");
    runTask(idioma.setIdioma("en"));
    EXPECT_STREQ(g_getenv("LANGUAGE"), "en");
}

TEST_F(Startup, StoredLanguageOutsideTheTableGivesSpanishToolkitTexts) {
    runTask(registry.preferences->setString("selected_language", "fr"));
    MyApp* app = start();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->scope().read<TraduccionesProvider>().idioma(), "fr");
    // The provider keeps the stored code, while the toolkit falls back to Spanish.
    EXPECT_STREQ(g_getenv("LANGUAGE"), "es");
}

TEST_F(Startup, CorruptPreferencesFileIsKeptAsideAndTheAppStillStarts) {
    auto file = JsonPreferencesStore::defaultPath();
    fs::create_directories(file.parent_path());
    // With the file unreadable and LANGUAGE set to it, the app must still start in Italian and
    // rename the bad file with the broken- prefix.
    std::ofstream(file) << "{ not json";
    g_setenv("LANGUAGE", "it", TRUE);
    MyApp* app = start();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->scope().read<TraduccionesProvider>().idioma(), "it");
    bool keptAside = false;
    for (auto& entry : fs::directory_iterator(file.parent_path()))
        keptAside |= entry.path().filename().string().starts_with("preferences.json.broken-");
    EXPECT_TRUE(keptAside);
}

TEST_F(Startup, TextIsDrawnAtTheSystemScaleCappedAt1Point3) {
    MyApp* app = start();
    ASSERT_TRUE(app);
    gtk_window_present(GTK_WINDOW(window));
    // Each row after one that is drawn differently, so that a row cannot pass by standing still.
    const std::pair<double, double> cases[] = {{2.0, 1.3}, {1.0, 1.0}, {1.3, 1.3}, {0.8, 0.8}};
    for (auto [system, shown] : cases) {
        // gtk-xft-dpi counts 1024ths of a dot per inch, so 2.0 writes 96 × 1024 × 2 = 196608. The
        // cap turns 2.0 into 1.3.
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi",
                     static_cast<int>(96 * 1024 * system), nullptr);
        EXPECT_TRUE(runUntil([&] { return std::abs(drawnTextScale(*app) - shown) < 0.001; }))
            << system << " is drawn at " << drawnTextScale(*app);
    }
}

TEST_F(Startup, TheWindowShowsOnlyOnceTheRootHoldsTheDecidedLayer) {
    // Nothing answers there: the portal page and the update check fail at once.
    const auto portal = std::exchange(hosts().portal, "127.0.0.1:1");
    for (bool vista : {true, false}) {
        SCOPED_TRACE(vista ? "returning user" : "first run");
        runTask(registry.preferences->setBool("welcome_shown", vista));
        // A store of its own, as at a real start: the file is read afresh.
        registry.preferences = std::make_unique<JsonPreferencesStore>();
        quelvaris_app_run(GTK_WINDOW(window), &registry);
        // The window is still hidden when the run call returns and becomes mapped only later, once
        // the root holds the chosen layer.
        EXPECT_FALSE(gtk_widget_get_visible(window));
        ASSERT_TRUE(runUntil([&] { return gtk_widget_get_mapped(window); }));
        auto* app = dynamic_cast<MyApp*>(
            Glib::wrap(adw_application_window_get_content(ADW_APPLICATION_WINDOW(window))));
        ASSERT_TRUE(app);
        // A returning user gets the portal and a first run gets the welcome, never both.
        EXPECT_EQ(app->home().portal() != nullptr, vista);
        EXPECT_EQ(app->home().bienvenida() != nullptr, !vista);
        // A new window for the next round; TearDown destroys the last one.
        gtk_window_destroy(GTK_WINDOW(window));
        window = adw_application_window_new(nullptr);
    }
    // Restores the host for the tests that follow.
    hosts().portal = portal;
}

/*
 * Tests WelcomeOverlay: its stored "welcome_shown" flag, the start button's write-then-close
 * order, a failed write, and removal during the write. It also covers language switching, name
 * colours per scheme, the frame-clock entrance with its breathing logo, and the column's layout in
 * small windows. The fixture installs a JSON store at its default path and a translations provider
 * starting in "es"; `useStore` swaps the store file during a test. `show` puts a new overlay in an
 * 800×700 window. Helpers find buttons by label, emit "clicked" directly, collect label texts, and
 * recover a label's text colour from a render.
 */
#include <gtest/gtest.h>

#include <adwaita.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/platform.h"
#include "plugins/preferences_store.h"
#include "providers/traducciones_provider.h"
#include "support/frames.h"
#include "support/main_loop.h"
#include "support/render.h"
#include "support/widget_tree.h"
#include "widgets/transformado.h"
#include "widgets/welcome_overlay.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

Gtk::Button& button(Gtk::Widget& root, const Glib::ustring& label) {
    for (auto* b : descendants<Gtk::Button>(root))
        if (b->get_label() == label)
            return *b;
    // Throwing makes a missing button fail the test with its label instead of returning a dangling
    // reference.
    throw std::runtime_error("no button " + label);
}

// A real click's "clicked", without the press animation that `activate` plays first.
void click(Gtk::Button& b) {
    g_signal_emit_by_name(b.gobj(), "clicked");
}

std::vector<Glib::ustring> texts(Gtk::Widget& root) {
    std::vector<Glib::ustring> out;
    for (auto* l : descendants<Gtk::Label>(root))
        out.push_back(l->get_text());
    return out;
}

// The colour of a label's text, drawn on nothing: its most covered pixels, taken back from the
// renderer's premultiplied form. Thin regular text may cover no pixel fully.
std::uint32_t textColour(Gtk::Widget& label) {
    auto shot = render(label);
    // No render gives 0, which differs from any opaque expected colour in alpha.
    if (!shot)
        return 0;
    int width = gdk_texture_get_width(shot.get()), height = gdk_texture_get_height(shot.get());
    std::vector<std::uint32_t> argb(static_cast<size_t>(width) * height);
    // The download is Cairo-style ARGB32, premultiplied and one uint32 per pixel, so `p >> 24` is
    // the alpha.
    gdk_texture_download(shot.get(), reinterpret_cast<guchar*>(argb.data()),
                         static_cast<gsize>(width) * 4);
    // The highest alpha present marks the most covered pixels; below 0x80 the text is too faint to
    // judge, and 0 is returned.
    std::uint32_t alpha = 0;
    for (auto p : argb)
        alpha = std::max(alpha, p >> 24);
    if (alpha < 0x80)
        return 0;
    std::map<std::uint32_t, int> covered;
    for (auto p : argb) {
        if (p >> 24 != alpha)
            continue;
        std::uint32_t colour = 0xFF000000;
        for (int shift : {16, 8, 0})
            colour |= std::min(0xFFu, (((p >> shift) & 0xFF) * 255 + alpha / 2) / alpha) << shift;
        ++covered[colour];
    }
    // The most frequent colour among the pixels with that highest alpha.
    return std::ranges::max_element(covered, {}, [](auto& e) { return e.second; })->first;
}

// Colours within the rounding of the premultiplied form.
::testing::AssertionResult parecido(std::uint32_t visto, std::uint32_t esperado) {
    for (int shift : {24, 16, 8, 0}) {
        int a = (visto >> shift) & 0xFF, b = (esperado >> shift) & 0xFF;
        // Allows a difference of up to 2 in every channel, alpha included.
        if (std::abs(a - b) > 2)
            return ::testing::AssertionFailure()
                   << GCharPtr(g_strdup_printf("seen #%08X, expected #%08X", visto, esperado))
                          .get();
    }
    return ::testing::AssertionSuccess();
}

class WelcomeOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default path is the one the fresh store in `storedWelcome` reads, so both see the
        // same file.
        useStore(JsonPreferencesStore::defaultPath());
        _scope.declare<TraduccionesProvider>(
            [] { return std::make_shared<TraduccionesProvider>("es"); });
    }
    void TearDown() override { setPlugins(nullptr); }

    void useStore(const std::filesystem::path& file) {
        _plugins.preferences = std::make_unique<JsonPreferencesStore>(file);
        setPlugins(&_plugins);
    }

    // What a later run reads from disk.
    std::optional<bool> storedWelcome() {
        // A new store instance reads the file rather than the test's store in memory.
        JsonPreferencesStore fresh;
        return runTask(fresh.getBool("welcome_shown"));
    }

    WelcomeOverlay& show(std::function<void()> onCerrar = [] {}) {
        _overlay = Gtk::make_managed<WelcomeOverlay>(_scope, std::move(onCerrar));
        _window.set_default_size(800, 700);
        _window.set_child(*_overlay);
        _window.present();
        return *_overlay;
    }

    Plugins _plugins;
    ProviderScope _scope;
    Gtk::Window _window;
    WelcomeOverlay* _overlay = nullptr;
};

} // namespace

TEST_F(WelcomeOverlayTest, PendienteUntilTrueIsStored) {
    EXPECT_TRUE(runTask(WelcomeOverlay::pendiente())) << "nothing stored";
    runTask(_plugins.preferences->setBool("welcome_shown", false));
    EXPECT_TRUE(runTask(WelcomeOverlay::pendiente())) << "false stored";
    runTask(WelcomeOverlay::marcarVista());
    EXPECT_EQ(storedWelcome(), true);
    EXPECT_FALSE(runTask(WelcomeOverlay::pendiente())) << "true stored";
}

TEST_F(WelcomeOverlayTest, StartButtonStoresTheChoiceBeforeClosing) {
    std::optional<bool> storedWhenClosed;
    int closed = 0;
    auto& overlay = show([&] {
        ++closed;
        storedWhenClosed = storedWelcome();
    });
    click(button(overlay, "Empezar"));
    // The click only starts the write; `onCerrar` runs later on the main loop, by which time the
    // value is already readable from disk.
    EXPECT_EQ(closed, 0) << "closes only after the write";
    ASSERT_TRUE(runUntil([&] { return closed > 0; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(storedWhenClosed, true);
    EXPECT_FALSE(runTask(WelcomeOverlay::pendiente())) << "a later run skips the welcome";
}

TEST_F(WelcomeOverlayTest, FailedWriteKeepsTheOverlayAndItsButton) {
    // The store's folder is a plain file: every write fails.
    auto blocker = std::filesystem::path(g_get_user_config_dir()) / "not-a-folder";
    // A plain file where the store expects a folder, so any file under it cannot be created.
    std::ofstream(blocker) << "x";
    useStore(blocker / "preferences.json");
    int closed = 0;
    auto& overlay = show([&] { ++closed; });
    auto& start = button(overlay, "Empezar");
    click(start);
    // Writes go in call order: once a later one has failed, the button's write has ended too.
    EXPECT_ANY_THROW(runTask(_plugins.preferences->setBool("welcome_shown", true)));
    runFor(50ms);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(overlay.get_mapped());
    // The overlay stays and its button stays enabled, so the user can try again.
    EXPECT_TRUE(start.get_sensitive());

    // The user can press again once the store works.
    useStore(JsonPreferencesStore::defaultPath());
    click(start);
    EXPECT_TRUE(runUntil([&] { return closed == 1; }));
}

TEST_F(WelcomeOverlayTest, RemovedWhileTheWriteIsPendingDoesNotClose) {
    int closed = 0;
    auto& overlay = show([&] { ++closed; });
    click(button(overlay, "Empezar"));
    _window.unset_child(); // the overlay goes before the store answers
    // The write still completes after the overlay is gone; only the close is dropped.
    ASSERT_TRUE(runUntil([&] { return storedWelcome() == true; }));
    runFor(50ms);
    EXPECT_EQ(closed, 0);
}

TEST_F(WelcomeOverlayTest, ChoosingEnglishSwitchesTextsSelectionAndStoredLanguage) {
    auto& overlay = show();
    auto& spanish = button(overlay, "Español");
    auto& english = button(overlay, "English");
    EXPECT_TRUE(spanish.has_css_class("seleccionado"));
    EXPECT_FALSE(english.has_css_class("seleccionado"));
    auto animated = descendants<Transformado>(overlay);
    // The entrance has finished before the switch, so full opacity afterwards shows that it did
    // not restart.
    ASSERT_TRUE(runUntil([&] { return animated.back()->opacity() == 1; }));

    int changes = 0;
    // Counts language changes, so the second click on the already selected English can be shown to
    // change nothing.
    auto counting = _scope.read<TraduccionesProvider>().addListener([&] { ++changes; });
    click(english);
    auto shown = texts(overlay);
    for (auto text :
         {"Welcome to Quelvaris", "Always current: the app updates itself", "Get started"})
        EXPECT_NE(std::ranges::find(shown, text), shown.end()) << text;
    EXPECT_TRUE(english.has_css_class("seleccionado"));
    EXPECT_FALSE(spanish.has_css_class("seleccionado"));
    EXPECT_EQ(animated[1]->opacity(), 1) << "the entrance does not restart";
    // The choice reaches the store asynchronously, so the test polls for it.
    EXPECT_TRUE(runUntil(
        [&] { return runTask(_plugins.preferences->getString("selected_language")) == "en"; }));

    click(english);
    runFor(50ms);
    EXPECT_EQ(changes, 1) << "the selected language's button does nothing";
    counting.disconnect();
}

TEST_F(WelcomeOverlayTest, LanguageNamesTakeTheAccentWhenSelectedAndTheSecondaryColourOtherwise) {
    auto& overlay = show();
    ASSERT_TRUE(waitForClock(overlay, duracionEntrada)) << "the entrance has run";
    auto& selected = *button(overlay, "Español").get_child();
    auto& unselected = *button(overlay, "English").get_child();
    struct Case {
        bool dark;
        std::uint32_t secondary;
    };
    // Expected unselected-name colour per scheme; the selected name is checked against the same
    // accent in both schemes.
    for (auto [dark, secondary] : {Case{false, 0xFF64748B}, Case{true, 0xFFBDBDBD}}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        adw_style_manager_set_color_scheme(adw_style_manager_get_default(),
                                           dark ? ADW_COLOR_SCHEME_FORCE_DARK
                                                : ADW_COLOR_SCHEME_FORCE_LIGHT);
        // This only waits for the colour to settle after the switch; the next line reports any
        // mismatch.
        runUntil([&] { return parecido(textColour(unselected), secondary); });
        EXPECT_TRUE(parecido(textColour(unselected), secondary));
        EXPECT_TRUE(parecido(textColour(selected), 0xFF2563EB));
        savePng(overlay, dark ? "welcome_languages_dark" : "welcome_languages_light");
    }
}

TEST_F(WelcomeOverlayTest, EntranceRunsOnTheFrameClock) {
    auto& overlay = show();
    auto animated =
        descendants<Transformado>(overlay); // logo, title, subtitle, three points, button
    ASSERT_EQ(animated.size(), 7u);
    // Before the first frame the logo is at scale 0, and every other item is transparent and
    // shifted by 18.
    EXPECT_EQ(animated[0]->scale(), 0);
    for (size_t i = 1; i < animated.size(); ++i) {
        EXPECT_EQ(animated[i]->opacity(), 0) << i;
        EXPECT_EQ(animated[i]->shift(), 18) << i;
    }
    ASSERT_TRUE(runUntil([&] { return animated.back()->opacity() == 1; }));
    for (size_t i = 1; i < animated.size(); ++i) {
        EXPECT_EQ(animated[i]->opacity(), 1) << i;
        EXPECT_EQ(animated[i]->shift(), 0) << i;
    }
    // Then the logo breathes.
    double low = 2, high = 0;
    // Tracks the logo's lowest and highest scale until they differ by more than 0.03; the
    // breathing must stay between 1.0 and 1.04.
    runUntil([&] {
        low = std::min(low, animated[0]->scale());
        high = std::max(high, animated[0]->scale());
        return high - low > 0.03;
    });
    EXPECT_GE(low, 1.0);
    EXPECT_LE(high, 1.04 + 1e-9);
    EXPECT_GT(high - low, 0.03);
}

TEST_F(WelcomeOverlayTest, ColumnNarrowsWithTheWindowAndScrollsWhenLow) {
    auto& overlay = show();
    auto* column = descendants<Transformado>(overlay).front()->get_parent();
    ASSERT_TRUE(runUntil([&] { return column->get_width() > 0; }));
    // The column's width, 460, less the 24 margin on each side, gives 412 in the 800-wide window.
    EXPECT_EQ(column->get_width(), 460 - 2 * 24);

    _window.set_default_size(360, 260);
    ASSERT_TRUE(runUntil([&] { return _window.get_width() == 360; }));
    // Waits for the column to shrink; the width is then checked against the smaller window less
    // both margins.
    runUntil([&] { return column->get_width() < 360; });
    EXPECT_LE(column->get_width(), 360 - 2 * 24);
    auto* scroller = descendants<Gtk::ScrolledWindow>(overlay).front();
    auto adj = scroller->get_vadjustment();
    // At 260 px high the content is taller than the visible page, so it can scroll.
    EXPECT_GT(adj->get_upper(), adj->get_page_size());
}

/*
 * Tests recordarTamano, which gives a window its stored size and stores new sizes in the
 * preferences store. The fixture registers a fresh JSON store as the preferences plugin and gives
 * the window a default size of 1280 by 800. tamano() reads the window's default size, and entero()
 * reads an integer preference.
 */
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "plugins/preferences_store.h"
#include "screens/tamano_ventana.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

class TamanoVentanaTest : public ::testing::Test {
protected:
    TamanoVentanaTest() {
        registry.preferences = std::make_unique<JsonPreferencesStore>();
        setPlugins(&registry);
        // As the interface resource makes the host's window.
        ventana.set_default_size(1280, 800);
    }
    ~TamanoVentanaTest() override { ventana.destroy(); }

    std::pair<int, int> tamano() {
        int w = 0, h = 0;
        ventana.get_default_size(w, h);
        return {w, h};
    }
    std::optional<std::int64_t> entero(const char* clave) {
        return runTask(registry.preferences->getInt(clave));
    }

    Plugins registry;
    Gtk::Window ventana;
};

TEST_F(TamanoVentanaTest, TheLastSizeComesBackAndANewOneIsKeptOnceItSettles) {
    runTask(registry.preferences->setInt("window_width", 1000));
    runTask(registry.preferences->setInt("window_height", 700));
    // The stored size is applied asynchronously, so the test waits for 1000 by 700 instead of
    // checking at once.
    recordarTamano(ventana.gobj());
    ventana.present();
    ASSERT_TRUE(runUntil([&] { return tamano() == std::pair{1000, 700}; }));

    // A new size is written only once it settles, as window_width, window_height and then
    // window_maximized.
    ventana.set_default_size(1100, 720);
    // The last of the three values written.
    ASSERT_TRUE(runUntil(
        [&] { return runTask(registry.preferences->getBool("window_maximized")).has_value(); }));
    EXPECT_EQ(entero("window_width"), 1100);
    EXPECT_EQ(entero("window_height"), 720);
    EXPECT_EQ(runTask(registry.preferences->getBool("window_maximized")), false);
}

// Each case clears the three keys, stores its values, then gives a new window a 1280 by 800
// default size. A width of -5, 1 << 20 = 1048576, or a string must all leave that size unchanged.
TEST_F(TamanoVentanaTest, FirstLaunchAndUnusableValuesKeepTheResourceSize) {
    struct Caso {
        const char* nombre;
        std::function<Task<>(PreferencesStore&)> guardar;
    } casos[] = {
        {"nothing stored", [](PreferencesStore&) -> Task<> { co_return; }},
        {"negative",
         [](PreferencesStore& s) -> Task<> {
             co_await s.setInt("window_width", -5);
             co_await s.setInt("window_height", 700);
         }},
        {"huge",
         [](PreferencesStore& s) -> Task<> {
             co_await s.setInt("window_width", 1 << 20);
             co_await s.setInt("window_height", 700);
         }},
        {"wrong type",
         [](PreferencesStore& s) -> Task<> {
             co_await s.setString("window_width", "1000");
             co_await s.setInt("window_height", 700);
         }},
    };
    for (auto& caso : casos) {
        for (auto* clave : {"window_width", "window_height", "window_maximized"})
            runTask(registry.preferences->remove(clave));
        runTask(caso.guardar(*registry.preferences));
        Gtk::Window otra;
        otra.set_default_size(1280, 800);
        recordarTamano(otra.gobj());
        // The reading is done once the store has answered a later question.
        runTask(registry.preferences->getBool("welcome_shown"));
        // Extra time for a late size change to show up before the size is checked.
        runFor(100ms);
        int w = 0, h = 0;
        otra.get_default_size(w, h);
        EXPECT_EQ(std::pair(w, h), std::pair(1280, 800)) << caso.nombre;
        otra.destroy();
    }
}

} // namespace

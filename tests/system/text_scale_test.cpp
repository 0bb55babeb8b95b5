// The system's text scale as a desktop hands it out on X11: through an XSETTINGS manager, which
// this test runs itself on the display.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "main.h"
#include "plugins/preferences_store.h"
#include "support/main_loop.h"

// After the gtkmm headers, which its macros would break.
#include <X11/Xlib.h>

using namespace quelvaris;
using namespace quelvaris::testing;

namespace {

// Owns the display's XSETTINGS selection and publishes one integer setting, "Xft/DPI".
class XSettingsManager {
public:
    XSettingsManager() : _display(XOpenDisplay(nullptr)) {
        if (!_display)
            return;
        _window = XCreateSimpleWindow(_display, DefaultRootWindow(_display), 0, 0, 1, 1, 0, 0, 0);
        _settings = XInternAtom(_display, "_XSETTINGS_SETTINGS", False);
        Atom selection = XInternAtom(_display, "_XSETTINGS_S0", False);
        XSetSelectionOwner(_display, selection, _window, CurrentTime);
        XClientMessageEvent manager{};
        manager.type = ClientMessage;
        manager.window = DefaultRootWindow(_display);
        manager.message_type = XInternAtom(_display, "MANAGER", False);
        manager.format = 32;
        manager.data.l[0] = CurrentTime;
        manager.data.l[1] = static_cast<long>(selection);
        manager.data.l[2] = static_cast<long>(_window);
        XSendEvent(_display, DefaultRootWindow(_display), False, StructureNotifyMask,
                   reinterpret_cast<XEvent*>(&manager));
        XSync(_display, False);
    }
    ~XSettingsManager() {
        if (_display)
            XCloseDisplay(_display);
    }
    bool running() const { return _display != nullptr; }

    void setTextScale(double scale) {
        const std::string name = "Xft/DPI";
        std::string data;
        auto card8 = [&](std::uint8_t v) { data.push_back(static_cast<char>(v)); };
        auto card16 = [&](std::uint16_t v) { data.append(reinterpret_cast<const char*>(&v), 2); };
        auto card32 = [&](std::uint32_t v) { data.append(reinterpret_cast<const char*>(&v), 4); };
        // In this machine's byte order, as the header's first byte says.
        const std::uint16_t probe = 1;
        card8(*reinterpret_cast<const std::uint8_t*>(&probe) == 1 ? LSBFirst : MSBFirst);
        card8(0), card8(0), card8(0);
        card32(++_serial);
        card32(1); // one setting
        card8(0);  // an integer
        card8(0);
        card16(static_cast<std::uint16_t>(name.size()));
        data += name;
        data.append((4 - name.size() % 4) % 4, '\0');
        card32(_serial);
        card32(static_cast<std::uint32_t>(96 * 1024 * scale));
        XChangeProperty(_display, _window, _settings, _settings, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
        XSync(_display, False);
    }

private:
    Display* _display;
    Window _window = 0;
    Atom _settings = 0;
    std::uint32_t _serial = 0;
};

int textScaleDpi() {
    int dpi = 0;
    g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &dpi, nullptr);
    return dpi;
}

int dpiFor(double scale) {
    return static_cast<int>(96 * 1024 * scale);
}

} // namespace

TEST(SystemTextScale, CapAppliesToEachSystemValueAndLaterSmallerOnesGetThrough) {
    Plugins registry;
    registry.preferences = std::make_unique<JsonPreferencesStore>();
    setPlugins(&registry);
    XSettingsManager system;
    ASSERT_TRUE(system.running());
    system.setTextScale(2.0);
    ASSERT_TRUE(runUntil([] { return textScaleDpi() == dpiFor(2.0); })) << "GTK sees the manager";

    auto* window = adw_application_window_new(nullptr);
    runTask(main(GTK_WINDOW(window)));
    EXPECT_EQ(textScaleDpi(), dpiFor(1.3)) << "at start";

    // Each later system value, larger or smaller, reaches the app and is capped again.
    for (double scale : {1.1, 0.8, 2.5, 1.3, 1.0, 1.6}) {
        SCOPED_TRACE(scale);
        system.setTextScale(scale);
        const int shown = dpiFor(std::min(scale, 1.3));
        EXPECT_TRUE(runUntil([&] { return textScaleDpi() == shown; }));
        EXPECT_EQ(textScaleDpi(), shown);
    }
    gtk_window_destroy(GTK_WINDOW(window));
    setPlugins(nullptr);
}

/*
 * Gives each GdkDisplay one ThemeStyle, which registers three CSS providers and follows
 * libadwaita's dark setting. The screens' provider loads the resource sheet once. The theme
 * provider is reloaded with renderCss output at construction and on each change. The fade provider
 * is added just before that reload, above libadwaita's switch provider, and removed by a 300 ms
 * timeout. installThemeStyle ties the object's lifetime to the display through object data.
 */
#include "theme_style.h"

#include <chrono>

#include <adwaita.h>
#include <gtk/gtk.h>

#include "core/gobject.h"
#include "core/signal.h"
#include "theme.h"

namespace quelvaris {

namespace {

// libadwaita's own provider that stops transitions while it swaps its colours sits at 10000: the
// fade ranks above it.
constexpr int kAboveAdwaitaSwitch = 10001;
// The fade's 200 ms and a few frames, after which every colour has arrived.
constexpr std::chrono::milliseconds kFadeEnds{300};

class ThemeStyle {
public:
    explicit ThemeStyle(GdkDisplay* display) : _display(display) {
        auto* screens = _screens.get();
        gtk_css_provider_load_from_resource(screens, "/com/quelvaris/App/estilo.css");
        gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(screens),
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(_theme.get()),
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(display),
                                         "/com/quelvaris/App/icons");
        auto* manager = adw_style_manager_get_for_display(display);
        // Runs once at construction, so the display has the theme before its first change
        // notification.
        load(adw_style_manager_get_dark(manager));
        // The manager announces the change after it has swapped libadwaita's own colours, so the
        // app's sheet changes after them and its fade is not cut short.
        _darkChanged = connectSignal<void(AdwStyleManager*, GParamSpec*)>(
            manager, "notify::dark", [this](AdwStyleManager* m, GParamSpec*) {
                // The transition rule has to be in force when the colours change; loaded after,
                // the new colours would apply at once.
                fade();
                load(adw_style_manager_get_dark(m));
            });
    }
    // A pending timeout would call endFade on a deleted object, so the timer and the fade provider
    // are removed here.
    ~ThemeStyle() {
        if (_fadeEnd.active())
            endFade();
    }

private:
    void load(bool dark) {
        auto css = renderCss(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        gtk_css_provider_load_from_data(_theme.get(), css.data(), static_cast<gssize>(css.size()));
    }

    // The provider is loaded and added only when no fade is pending. A switch during a fade only
    // installs a new 300 ms timeout in place of the old handle.
    void fade() {
        if (!_fadeEnd.active()) {
            auto css = themeTransitionCss();
            gtk_css_provider_load_from_data(_fade.get(), css.data(),
                                            static_cast<gssize>(css.size()));
            gtk_style_context_add_provider_for_display(_display, GTK_STYLE_PROVIDER(_fade.get()),
                                                       kAboveAdwaitaSwitch);
        }
        _fadeEnd = SourceHandle::timeout(kFadeEnds, [this] { endFade(); });
    }

    // Also runs from the timeout itself; the timer handle is cleared before the provider leaves
    // the display.
    void endFade() {
        _fadeEnd.remove();
        gtk_style_context_remove_provider_for_display(_display, GTK_STYLE_PROVIDER(_fade.get()));
    }

    GdkDisplay* _display;
    Ref<GtkCssProvider> _screens = adopt(gtk_css_provider_new());
    Ref<GtkCssProvider> _theme = adopt(gtk_css_provider_new());
    Ref<GtkCssProvider> _fade = adopt(gtk_css_provider_new());
    SignalConnection _darkChanged;
    SourceHandle _fadeEnd;
};

} // namespace

void installThemeStyle(GdkDisplay* display) {
    static constexpr const char* key = "quelvaris-theme-style";
    // A second call for the same display returns here, so the providers are never added twice.
    if (g_object_get_data(G_OBJECT(display), key))
        return;
    // GObject calls this destroy function when the display is finalized or the data is replaced,
    // which deletes the ThemeStyle.
    g_object_set_data_full(G_OBJECT(display), key, new ThemeStyle(display),
                           [](gpointer style) { delete static_cast<ThemeStyle*>(style); });
}

} // namespace quelvaris

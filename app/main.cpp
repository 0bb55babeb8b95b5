#include "main.h"

#include <libintl.h>

#include <gtkmm/init.h>

#include "core/gobject.h"

#include "core/debug_print.h"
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
#include "screens/tamano_ventana.h"
#include "screens/web_session.h"
#include "services/navigation_keys.h"
#include "theme_style.h"

namespace quelvaris {

namespace {

template <class T> std::function<std::shared_ptr<T>()> fresh() {
    return [] { return std::make_shared<T>(); };
}

// GTK's own texts follow gettext's LANGUAGE; a code outside the supported list gives Spanish.
void applyLocale(const std::string& idioma) {
    bool supported = std::ranges::find(idiomasSoportados, idioma) != std::end(idiomasSoportados);
    g_setenv("LANGUAGE", supported ? idioma.c_str() : "es", TRUE);
    // Setting the text domain again makes gettext drop the translations it has cached.
    textdomain(textdomain(nullptr));
}

} // namespace

MyApp::MyApp(std::string idioma)
    : Gtk::Box(Gtk::Orientation::VERTICAL), _idioma(std::move(idioma)) {
    add_css_class("raiz");
    // The portal's session and data holders keep the place the portal's own clients give them, so
    // that a native screen can look them up; none of ours does, so none of them is made.
    _scope.declare<AuthProvider>(fresh<AuthProvider>());
    _scope.declare<ComunidadProvider>(fresh<ComunidadProvider>());
    _scope.declare<EdificioProvider>(fresh<EdificioProvider>());
    _scope.declare<FinancialProvider>(fresh<FinancialProvider>());
    _scope.declare<BancoProvider>(fresh<BancoProvider>());
    _scope.declare<PropietarioProvider>(fresh<PropietarioProvider>());
    _scope.declare<TraduccionesProvider>(
        [idioma = _idioma] { return std::make_shared<TraduccionesProvider>(idioma); });
    _scope.declare<ThemeProvider>(fresh<ThemeProvider>());
    _scope.declare<CuotasProvider>(fresh<CuotasProvider>());
    _scope.declare<NotificationCountProvider>(&NotificationCountProvider::instance);

    _scope.watch<ThemeProvider>(*this, [this] { build(); });
    _scope.watch<TraduccionesProvider>(*this, [this] { build(); });

    _home = Gtk::make_managed<DesktopWebviewScreen>(_scope);
    _home->set_expand(true);
    _navigator.add(*_home);
    _navigator.set_expand(true);
    append(_navigator);
    // The handle by which a layer above the screens would reach the top of the stack; nothing
    // reads it yet.
    rootNavigatorKey().attach(_navigator.gobj());

    adw_style_manager_set_color_scheme(adw_style_manager_get_default(), ADW_COLOR_SCHEME_DEFAULT);
    installThemeStyle(get_display()->gobj());

    auto settings = Gtk::Settings::get_default();
    _dpiChanged = connectSignal<void(GtkSettings*, GParamSpec*)>(
        settings->gobj(), "notify::gtk-xft-dpi",
        [this](GtkSettings*, GParamSpec*) { capTextScale(); });
    _systemDpiChanged = connectSignal<void(GdkDisplay*, const char*)>(
        get_display()->gobj(), "setting-changed", [this](GdkDisplay* display, const char* name) {
            if (g_str_equal(name, "gtk-xft-dpi"))
                followSystemTextScale(display);
        });
    capTextScale();

    build();
}

MyApp::~MyApp() = default;

void MyApp::build() {
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root()))
        window->set_title("Quelvaris");
    applyLocale(_scope.read<TraduccionesProvider>().idioma());
}

// The text scale reaches GTK as the font resolution, in 1024ths of a dot per inch at 96 dpi.
constexpr int dpiCeiling = static_cast<int>(96 * 1024 * MyApp::maxTextScale);

void MyApp::capTextScale() {
    auto settings = Gtk::Settings::get_default();
    int dpi = 0;
    g_object_get(settings->gobj(), "gtk-xft-dpi", &dpi, nullptr);
    if (dpi > dpiCeiling) {
        _textScaleCapped = true;
        g_object_set(settings->gobj(), "gtk-xft-dpi", dpiCeiling, nullptr);
    }
}

void MyApp::followSystemTextScale(GdkDisplay* display) {
    if (!_textScaleCapped)
        return; // GtkSettings has taken the system's value itself.
    GValue value = G_VALUE_INIT;
    g_value_init(&value, G_TYPE_INT);
    const bool known = gdk_display_get_setting(display, "gtk-xft-dpi", &value);
    const int system = g_value_get_int(&value);
    g_value_unset(&value);
    if (known && system > dpiCeiling)
        return; // Still above the cap, which stays.
    // GtkSettings ignores the system while the app's own value is set: drop that value, then let
    // GtkSettings take the system's again by announcing it once more.
    _textScaleCapped = false;
    gtk_settings_reset_property(Gtk::Settings::get_default()->gobj(), "gtk-xft-dpi");
    g_signal_emit_by_name(display, "setting-changed", "gtk-xft-dpi");
}

Task<std::string> idiomaInicial() {
    std::optional<std::string> stored;
    try {
        stored = co_await plugins().preferences->getString("selected_language");
    } catch (const std::exception& e) {
        // An unreadable choice is no reason not to start: the system language serves.
        g_warning("Stored language not read: %s", e.what());
    }
    co_return stored ? *stored : TraduccionesProvider::idiomaDelSistema();
}

Task<> main(GtkWindow* window) {
    auto keep = retain(window);
    debugPrint = [](std::string_view) {};
    prepararSesionWeb();
    recordarTamano(window);
    // Date formatting uses the C library's locale tables: nothing to prepare here.
    std::string idioma = co_await idiomaInicial();
    auto* root = Gtk::make_managed<MyApp>(std::move(idioma));
    if (ADW_IS_APPLICATION_WINDOW(window))
        adw_application_window_set_content(ADW_APPLICATION_WINDOW(window),
                                           root->Gtk::Widget::gobj());
    else
        gtk_window_set_child(window, root->Gtk::Widget::gobj());
}

namespace {

// The window shows once the root is its content: the first frame then already holds the portal
// view (or the welcome), whose engine processes start while GTK draws it.
Task<> mostrar(GtkWindow* window) {
    auto keep = retain(window);
    try {
        auto starting = main(window);
        co_await starting;
    } catch (const std::exception& e) {
        g_warning("Start-up failed: %s", e.what());
    }
    gtk_window_present(window);
}

} // namespace

} // namespace quelvaris

extern "C" void quelvaris_app_run(GtkWindow* window, quelvaris::Plugins* registry) {
    Gtk::init_gtkmm_internals();
    quelvaris::setPlugins(registry);
    quelvaris::detach(quelvaris::mostrar(window));
}

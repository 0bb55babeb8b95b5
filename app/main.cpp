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
#include "services/navigation_keys.h"
#include "theme.h"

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
    rootNavigatorKey().attach(_navigator.gobj());

    adw_style_manager_set_color_scheme(adw_style_manager_get_default(), ADW_COLOR_SCHEME_DEFAULT);
    // The display's manager announces the change after it has swapped libadwaita's own colours, so
    // the app's sheet changes after them and its fade is not cut short.
    _darkChanged = connectSignal<void(AdwStyleManager*, GParamSpec*)>(
        adw_style_manager_get_for_display(get_display()->gobj()), "notify::dark",
        [this](AdwStyleManager*, GParamSpec*) { applyTheme(); });

    auto settings = Gtk::Settings::get_default();
    _dpiChanged = connectSignal<void(GtkSettings*, GParamSpec*)>(
        settings->gobj(), "notify::gtk-xft-dpi",
        [this](GtkSettings*, GParamSpec*) { capTextScale(); });
    capTextScale();

    build();
}

MyApp::~MyApp() = default;

void MyApp::build() {
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root()))
        window->set_title("Quelvaris");
    applyLocale(_scope.read<TraduccionesProvider>().idioma());
    applyTheme();
}

void MyApp::applyTheme() {
    const bool dark =
        adw_style_manager_get_dark(adw_style_manager_get_for_display(get_display()->gobj()));
    // Rebuilds for a new language change nothing here: only a change of brightness swaps the sheet.
    if (_dark == dark)
        return;
    _dark = dark;
    if (!_css) {
        _css = Gtk::CssProvider::create();
        Gtk::StyleContext::add_provider_for_display(get_display(), _css,
                                                    GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        // libadwaita turns every transition off while it swaps its colours; the app's own fade
        // ranks above that.
        _fade = Gtk::CssProvider::create();
        _fade->load_from_data(themeTransitionCss());
        Gtk::StyleContext::add_provider_for_display(get_display(), _fade, kAboveAdwaitaSwitch);
    }
    _css->load_from_data(renderCss(dark ? AppTheme::darkTheme() : AppTheme::lightTheme()));
    if (dark)
        add_css_class("dark");
    else
        remove_css_class("dark");
}

void MyApp::capTextScale() {
    // The text scale reaches GTK as the font resolution, in 1024ths of a dot per inch at 96 dpi.
    constexpr int ceiling = static_cast<int>(96 * 1024 * maxTextScale);
    auto settings = Gtk::Settings::get_default();
    int dpi = 0;
    g_object_get(settings->gobj(), "gtk-xft-dpi", &dpi, nullptr);
    if (dpi > ceiling)
        g_object_set(settings->gobj(), "gtk-xft-dpi", ceiling, nullptr);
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

} // namespace quelvaris

extern "C" void quelvaris_app_run(GtkWindow* window, quelvaris::Plugins* registry) {
    Gtk::init_gtkmm_internals();
    quelvaris::setPlugins(registry);
    quelvaris::detach(quelvaris::main(window));
}

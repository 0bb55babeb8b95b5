#pragma once
#include <optional>
#include <string>

#include <adwaita.h>
#include <gtkmm.h>

#include "core/provider_scope.h"
#include "core/task.h"
#include "screens/descargas.h"
#include "screens/macos_webview.h"

namespace quelvaris {

class VentanaEmergente;
class WelcomeOverlay;

// The portal screen, the app's only page. Its layers, bottom to top: the portal view, the secondary
// window, the welcome overlay; a notice bar runs along the bottom over all of them. It decides
// first whether the welcome is due (Deciding), then shows either the welcome or the portal.
class DesktopWebviewScreen : public Gtk::Overlay {
public:
    explicit DesktopWebviewScreen(ProviderScope& scope);
    ~DesktopWebviewScreen() override;

    // The layers present now, or null.
    MacOSWebview* portal() const { return _portal; }
    VentanaEmergente* ventana() const { return _ventana; }
    WelcomeOverlay* bienvenida() const { return _bienvenida; }

    // The portal's home address in a language.
    static std::string _homeUrl(const std::string& idioma);

private:
    void build();
    Task<> _arranque();
    Task<> _abrirVentana(std::string url);
    void _cerrarVentana();
    Task<> _cerrarBienvenida();

    ProviderScope& _scope;
    std::optional<std::string> _urlVentana;
    Recarga _recarga;
    std::optional<bool> _bienvenidaPendiente;

    Gtk::Overlay _capas;
    Ref<AdwToastOverlay> _avisos;
    Descargas _descargas;
    MacOSWebview* _portal = nullptr;
    VentanaEmergente* _ventana = nullptr;
    WelcomeOverlay* _bienvenida = nullptr;
    Glib::RefPtr<Gtk::ShortcutController> _atajos;
    Lifetime _lifetime;
};

} // namespace quelvaris

#pragma once
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include <gtkmm.h>

#include "core/provider_scope.h"
#include "core/task.h"
#include "widgets/curves.h"
#include "widgets/tick_callback.h"

namespace quelvaris {

class Transformado;

// The name on each language's button, the same in every language.
inline const std::map<std::string_view, std::string_view> nombresIdioma = {
    {"es", "Español"}, {"en", "English"}, {"it", "Italiano"}};

// The first-run welcome: an opaque page with the animated logo, the texts, the language buttons and
// the start button, which records that the welcome was seen and then calls `onCerrar`.
class WelcomeOverlay : public Gtk::Box {
public:
    WelcomeOverlay(ProviderScope& scope, std::function<void()> onCerrar);
    ~WelcomeOverlay() override;

    // Whether the welcome is still due (nothing or false stored under "welcome_shown").
    static Task<bool> pendiente();
    // Stores that the welcome was seen.
    static Task<> marcarVista();

private:
    struct BotonIdioma {
        std::string_view code;
        Gtk::Button* button;
    };

    Gtk::Widget& _selectorIdioma();
    Gtk::Widget& _logo();
    Gtk::Widget& _punto(const char* icon, Gtk::Label*& texto);
    Transformado& _animado(Gtk::Widget& child);
    void _aplicarIdioma();
    void _mostrar(const Fotograma& f);
    Task<> _empezar();

    ProviderScope& _scope;
    std::function<void()> _onCerrar;
    Lifetime _lifetime;

    std::vector<BotonIdioma> _botonesIdioma;
    Gtk::Label* _titulo = nullptr;
    Gtk::Label* _subtitulo = nullptr;
    std::array<Gtk::Label*, 3> _textosPunto{};
    Gtk::Button* _empezarBoton = nullptr;

    Transformado* _logoAnimado = nullptr;
    Transformado* _tituloAnimado = nullptr;
    Transformado* _subtituloAnimado = nullptr;
    std::array<Transformado*, 3> _puntosAnimados{};
    Transformado* _botonAnimado = nullptr;

    // Both controllers start with the first frame and are released with the overlay.
    std::optional<gint64> _inicio;
    TickCallback _tick;
};

} // namespace quelvaris

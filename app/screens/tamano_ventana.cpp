/*
 * Restores a window's saved size and maximised state from the preferences store and saves them
 * again as they change. recordarTamano ties a TamanoVentana to the window, and its constructor
 * starts _restaurar without waiting for it. _restaurar reads the three keys, applies the valid
 * ones and only then calls _escuchar, so the values it applies are not watched as changes. From
 * then on each size or maximised change sets a new timer through _programar, and _guardar writes
 * the current values when the timer fires or when the window closes with a save still pending.
 */
#include "screens/tamano_ventana.h"

#include <chrono>
#include <optional>

#include "core/platform.h"
#include "core/signal.h"
#include "core/task.h"

namespace quelvaris {

namespace {

constexpr const char* claveAncho = "window_width";
constexpr const char* claveAlto = "window_height";
constexpr const char* claveMaximizada = "window_maximized";
// A drag resizes many times a second; the size is kept once it has stayed put this long.
constexpr guint esperaMs = 500;
// The largest stored side accepted, in pixels; a stored side outside 1 to this value leaves the
// window at the size it was made with.
constexpr std::int64_t ladoMaximo = 16384;

class TamanoVentana {
public:
    // The read runs on its own; the window shows without waiting for the preferences store.
    explicit TamanoVentana(GtkWindow* ventana) : _ventana(ventana) { detach(_restaurar()); }

private:
    Task<> _restaurar() {
        // The window, and this object with it, can go during the awaits below; the check after
        // them keeps _ventana from being touched once it has.
        auto alive = _lifetime.alive();
        std::optional<std::int64_t> ancho, alto;
        std::optional<bool> maximizada;
        // A failed read leaves the values unset: the window keeps its size, and the watching below
        // still starts.
        try {
            auto& store = *plugins().preferences;
            ancho = co_await store.getInt(claveAncho);
            alto = co_await store.getInt(claveAlto);
            maximizada = co_await store.getBool(claveMaximizada);
        } catch (const std::exception& e) {
            g_warning("Window size not read: %s", e.what());
        }
        if (!alive)
            co_return;
        // Width and height apply only together; for example a stored 1200 by 0 changes neither.
        auto valido = [](std::optional<std::int64_t> v) { return v && *v > 0 && *v <= ladoMaximo; };
        if (valido(ancho) && valido(alto))
            gtk_window_set_default_size(_ventana, int(*ancho), int(*alto));
        // An unset or unread value compares unequal to true, so only a stored true maximises.
        if (maximizada == true)
            gtk_window_maximize(_ventana);
        _escuchar();
    }

    void _escuchar() {
        for (const char* senal :
             {"notify::default-width", "notify::default-height", "notify::maximized"})
            _cambios.push_back(connectSignal<void(GtkWindow*, GParamSpec*)>(
                _ventana, senal, [this](GtkWindow*, GParamSpec*) { _programar(); }));
        // A save still waiting on its timer is started at once rather than lost; returning FALSE
        // lets the close go on.
        _cierre =
            connectSignal<gboolean(GtkWindow*)>(_ventana, "close-request", [this](GtkWindow*) {
                if (_espera.active()) {
                    _espera.remove();
                    detach(_guardar());
                }
                return gboolean(FALSE);
            });
    }

    void _programar() {
        // Each change replaces _espera with a new timer, so the save comes only after the size has
        // stayed put for esperaMs.
        _espera = SourceHandle::timeout(std::chrono::milliseconds(esperaMs),
                                        [this] { detach(_guardar()); });
    }

    Task<> _guardar() {
        int ancho = 0, alto = 0;
        gtk_window_get_default_size(_ventana, &ancho, &alto);
        const bool maximizada = gtk_window_is_maximized(_ventana);
        // The application stays up until the values are on disk, even when this was its last
        // window.
        GApplication* app = g_application_get_default();
        // Held here and released after the last write, whether the writes succeed or throw.
        if (app)
            g_application_hold(app);
        try {
            auto& store = *plugins().preferences;
            // A maximised window keeps the size it goes back to.
            if (ancho > 0 && alto > 0) {
                co_await store.setInt(claveAncho, ancho);
                co_await store.setInt(claveAlto, alto);
            }
            co_await store.setBool(claveMaximizada, maximizada);
        } catch (const std::exception& e) {
            g_warning("Window size not stored: %s", e.what());
        }
        if (app)
            g_application_release(app);
    }

    GtkWindow* _ventana;
    std::vector<SignalConnection> _cambios;
    SignalConnection _cierre;
    SourceHandle _espera;
    Lifetime _lifetime;
};

} // namespace

void recordarTamano(GtkWindow* ventana) {
    // The window owns it: it goes with the window.
    g_object_set_data_full(G_OBJECT(ventana), "quelvaris-tamano", new TamanoVentana(ventana),
                           [](gpointer t) { delete static_cast<TamanoVentana*>(t); });
}

} // namespace quelvaris

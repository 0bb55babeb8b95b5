#include "support/teclado.h"

#include <gtest/gtest.h>

#include "support/main_loop.h"

// Xlib's macros (None, Bool) clash with the names above: it comes last.
#include <gdk/x11/gdkx.h>

namespace quelvaris::testing {

namespace {

std::string xid(Gtk::Window& ventana) {
    return std::to_string(
        gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(ventana.gobj()))));
}

// xdotool runs beside the main loop, which must keep turning to take the keys.
void xdotool(Gtk::Window& ventana, std::vector<std::string> argv) {
    std::vector<std::string> todo = {"xdotool", "windowfocus", "--sync", xid(ventana)};
    todo.insert(todo.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (auto& a : todo)
        args.push_back(a.data());
    args.push_back(nullptr);
    GPid pid = 0;
    GError* error = nullptr;
    bool terminado = false;
    ASSERT_TRUE(g_spawn_async(nullptr, args.data(), nullptr,
                              GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                              nullptr, &pid, &error))
        << (error ? error->message : "");
    g_child_watch_add(
        pid,
        [](GPid p, gint, gpointer data) {
            g_spawn_close_pid(p);
            *static_cast<bool*>(data) = true;
        },
        &terminado);
    ASSERT_TRUE(runUntil([&] { return terminado; }));
}

} // namespace

void enfocar(Gtk::Window& ventana) {
    xdotool(ventana, {});
}

// The keys are with the X server once xdotool is done; callers wait for what they cause.
void teclas(Gtk::Window& ventana, const std::string& secuencia) {
    std::vector<std::string> argv = {"key", "--delay", "60"};
    for (std::size_t i = 0; i < secuencia.size();) {
        auto fin = secuencia.find(' ', i);
        argv.push_back(secuencia.substr(i, fin - i));
        i = fin == std::string::npos ? secuencia.size() : fin + 1;
    }
    xdotool(ventana, argv);
}

void escribir(Gtk::Window& ventana, const std::string& texto) {
    xdotool(ventana, {"type", "--delay", "60", texto});
}

void clic(Gtk::Window& ventana, int x, int y, int boton) {
    // A click goes to the window on top at that point, which may be another test's: raised first.
    // The server takes the move before the click; waiting for the move (--sync) would stall for a
    // pointer that is already there.
    xdotool(ventana, {"windowraise", xid(ventana), "mousemove", "--window", xid(ventana),
                      std::to_string(x), std::to_string(y), "click", std::to_string(boton)});
}

} // namespace quelvaris::testing

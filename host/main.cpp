// The Quelvaris program: the application, its main window and the platform plug-ins. Everything
// else lives in the App library, which is loaded at start.

#include <filesystem>

#include <adwaita.h>
#include <gmodule.h>

#include "plugins/register_plugins.h"
#include "quelvaris/config.h"
#include "renderizado.h"

namespace {

using quelvaris::Plugins;

using AppEntry = void (*)(GtkWindow*, Plugins*);

struct Host {
    Plugins plugins;
    GtkWindow* window = nullptr;
    int status = 0;
};

// The App library beside the program (build tree), else at its install place relative to the
// program's folder (an installed prefix, wherever it lies).
std::filesystem::path appLibraryPath() {
    std::error_code ec;
    auto folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    auto beside = folder / "libApp.so";
    if (!ec && std::filesystem::exists(beside))
        return beside;
    return (folder / QUELVARIS_APP_INSTALLED).lexically_normal();
}

AppEntry loadApp() {
    auto path = appLibraryPath();
    GModule* module = g_module_open(path.c_str(), G_MODULE_BIND_LOCAL);
    if (!module) {
        g_printerr("Quelvaris: cannot load the App library (%s)\n", g_module_error());
        return nullptr;
    }
    gpointer entry = nullptr;
    if (!g_module_symbol(module, "quelvaris_app_run", &entry)) {
        g_printerr("Quelvaris: %s is not a Quelvaris App library\n", path.c_str());
        g_module_close(module);
        return nullptr;
    }
    // The library stays loaded for the whole run.
    g_module_make_resident(module);
    return reinterpret_cast<AppEntry>(entry);
}

void toggleFullscreen(GSimpleAction*, GVariant*, gpointer window) {
    auto* w = GTK_WINDOW(window);
    if (gtk_window_is_fullscreen(w))
        gtk_window_unfullscreen(w);
    else
        gtk_window_fullscreen(w);
}

void quit(GSimpleAction*, GVariant*, gpointer app) {
    g_application_quit(G_APPLICATION(app));
}

void startup(GApplication* app, gpointer) {
    elegirRenderizado(gdk_display_get_default());
    gtk_window_set_default_icon_name(quelvaris::config::appId);
    static const GActionEntry actions[] = {{"quit", quit, nullptr, nullptr, nullptr, {}}};
    g_action_map_add_action_entries(G_ACTION_MAP(app), actions, G_N_ELEMENTS(actions), app);
    const char* quitKeys[] = {"<Control>q", nullptr};
    const char* fullscreenKeys[] = {"F11", nullptr};
    gtk_application_set_accels_for_action(GTK_APPLICATION(app), "app.quit", quitKeys);
    gtk_application_set_accels_for_action(GTK_APPLICATION(app), "win.fullscreen", fullscreenKeys);
}

void activate(GApplication* app, gpointer data) {
    auto* host = static_cast<Host*>(data);
    // A second launch raises the window that is already there.
    if (host->window) {
        gtk_window_present(host->window);
        return;
    }

    GtkBuilder* builder = gtk_builder_new_from_resource("/com/quelvaris/Desktop/main_window.ui");
    auto* window = GTK_WINDOW(gtk_builder_get_object(builder, "main_window"));
    gtk_window_set_application(window, GTK_APPLICATION(app));
    g_object_unref(builder);
    host->window = window;

    static const GActionEntry windowActions[] = {
        {"fullscreen", toggleFullscreen, nullptr, nullptr, nullptr, {}}};
    g_action_map_add_action_entries(G_ACTION_MAP(window), windowActions,
                                    G_N_ELEMENTS(windowActions), window);

    quelvaris::RegisterGeneratedPlugins(host->plugins);
    AppEntry run = loadApp();
    if (!run) {
        host->status = 1;
        gtk_window_destroy(window);
        host->window = nullptr;
        return;
    }
    // The window keeps the size the interface resource gives it, whatever the content asks for. The
    // App library shows it once its first content is in place.
    run(window, &host->plugins);
}

} // namespace

int main(int argc, char** argv) {
    Host host;
    // Desktops match windows to the desktop entry by the program's class: make it the app id.
    g_set_prgname(quelvaris::config::appId);
    g_set_application_name("Quelvaris");
    AdwApplication* app =
        adw_application_new(quelvaris::config::appId, G_APPLICATION_DEFAULT_FLAGS);
    g_signal_connect(app, "startup", G_CALLBACK(startup), nullptr);
    g_signal_connect(app, "activate", G_CALLBACK(activate), &host);
    int status = g_application_run(G_APPLICATION(app), argc, argv);
    g_object_unref(app);
    return status ? status : host.status;
}

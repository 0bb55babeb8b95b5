#pragma once
#include <optional>
#include <string>

#include <adwaita.h>
#include <gtkmm.h>

#include "core/platform.h"
#include "core/provider_scope.h"
#include "core/signal.h"
#include "core/task.h"

namespace quelvaris {

class DesktopWebviewScreen;

// The root: owns the providers for the whole run and, inside them, applies the app configuration.
class MyApp : public Gtk::Box {
public:
    explicit MyApp(std::string idioma);
    ~MyApp() override;

    ProviderScope& scope() { return _scope; }
    DesktopWebviewScreen& home() { return *_home; }

    // The text-scale factor ceiling.
    static constexpr double maxTextScale = 1.3;

private:
    void build();
    void capTextScale();
    void followSystemTextScale(GdkDisplay* display);

    const std::string _idioma;
    ProviderScope _scope;
    Gtk::Stack _navigator;
    DesktopWebviewScreen* _home = nullptr;
    SignalConnection _dpiChanged;
    SignalConnection _systemDpiChanged;
    // Whether the cap's value is set over the system's.
    bool _textScaleCapped = false;
};

// The language to start in: the stored choice, else the system's.
Task<std::string> idiomaInicial();

// Start-up: prepares what the first frame needs, then makes the root the window's content.
Task<> main(GtkWindow* window);

} // namespace quelvaris

// The entry the host calls after registering the plug-ins; it shows the window once the root is in
// place.
extern "C" void quelvaris_app_run(GtkWindow* window, quelvaris::Plugins* plugins);

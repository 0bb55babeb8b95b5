#pragma once
// What the benchmarks that drive the real web views share: a private home, the toolkit, a loopback
// HTTPS server with the development certificate that the hosts point at, waiting on the main loop,
// running page script and reading a process's memory figures.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include "core/gobject.h"

namespace quelvaris::bench {

// Private XDG folders (removed at the end), then GTK, libadwaita and gtkmm.
class EntornoVista {
public:
    EntornoVista();
    ~EntornoVista();

private:
    std::filesystem::path _hogar;
};

// HTTPS on 127.0.0.1 with the given certificate; the portal and editor hosts point at it.
class Servidor {
public:
    using Handler = std::function<void(SoupServerMessage*, const std::string& path)>;
    Servidor(const std::string& cert, const std::string& key, Handler handler);

private:
    Handler _handler;
    Ref<SoupServer> _server;
};

// Runs the main loop until the condition holds or the time is up; gives the condition.
bool esperar(const std::function<bool()>& hecho, double segundos = 120);

// Evaluates page script and gives its result as a number.
double evaluar(WebKitWebView* vista, const std::string& script);

// A "Name:" figure of /proc/PID/status or /proc/PID/smaps_rollup, in KiB.
long memoriaKiB(pid_t pid, const char* fichero, const char* campo);

// The processes started by this one, at any depth, whose command line contains the text.
std::vector<pid_t> descendientes(const std::string& comando);

} // namespace quelvaris::bench

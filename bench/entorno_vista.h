#pragma once
// What the benchmarks that drive the real web views share beside the test support (its HTTPS server
// and main-loop waits): a private home, the toolkit, hosts that point at the server, running page
// script and reading a process's memory figures.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "core/gobject.h"
#include "support/https_server.h"

namespace quelvaris::bench {

// Private XDG folders (removed at the end), then GTK, libadwaita, gtkmm and the app's look.
class EntornoVista {
public:
    EntornoVista();
    ~EntornoVista();

private:
    std::filesystem::path _hogar;
};

// The portal and editor hosts point at the server, and the views use an ephemeral session.
void apuntarA(const testing::HttpsServer& servidor);

// Evaluates page script and gives its result as a number.
double evaluar(WebKitWebView* vista, const std::string& script);

// A "Name:" figure of /proc/PID/status or /proc/PID/smaps_rollup, in KiB.
long memoriaKiB(pid_t pid, const char* fichero, const char* campo);

// The processes started by this one, at any depth, whose command line contains the text.
std::vector<pid_t> descendientes(const std::string& comando);

} // namespace quelvaris::bench

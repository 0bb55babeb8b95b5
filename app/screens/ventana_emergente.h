#pragma once
#include <functional>
#include <string>

#include <gtkmm.h>

#include "core/provider_scope.h"

namespace quelvaris {

class MacOSWebview;

// The in-app secondary window over the portal: a scrim that takes every click, and on it a rounded
// window with a title bar (the address's host and a close button) and a web view on the address.
// Its identity is its address: another address means another window.
class VentanaEmergente : public Gtk::Box {
public:
    VentanaEmergente(ProviderScope& scope, std::string url, std::function<void()> onCerrar);

    const std::string& url() const { return _url; }
    MacOSWebview& cuerpo() { return *_cuerpo; }

    // The host name of the address; without one, the text without its query and fragment (empty for
    // an address that has no host, such as about:blank).
    static std::string titulo(const std::string& url);

private:
    const std::string _url;
    std::function<void()> _onCerrar;
    MacOSWebview* _cuerpo;
};

} // namespace quelvaris

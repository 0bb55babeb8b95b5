#pragma once
#include <gtkmm.h>

#include "core/provider_scope.h"

namespace quelvaris {

// The portal screen: the only page of the app.
class DesktopWebviewScreen : public Gtk::Overlay {
public:
    explicit DesktopWebviewScreen(ProviderScope& scope);

private:
    ProviderScope& _scope;
};

} // namespace quelvaris

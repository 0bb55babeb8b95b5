#include "screens/desktop_webview_screen.h"

namespace quelvaris {

DesktopWebviewScreen::DesktopWebviewScreen(ProviderScope& scope) : _scope(scope) {
    add_css_class("pagina");
}

} // namespace quelvaris

#pragma once
#include <webkit/webkit.h>

#include "core/gobject.h"

namespace quelvaris {

// The web views' one network session, shared by the portal view and the secondary window's view so
// that both see the editor's cookie. Made on first use under the user's data and cache folders,
// with its cookies kept on disk.
WebKitNetworkSession* sesionWeb();

// Makes the session and has its network process resolve the portal host, without loading a page:
// the engine starts while the window draws its first frames and the welcome question is answered.
void prepararSesionWeb();

// Puts another session in its place (tests use an ephemeral one); views made later use it.
void setSesionWeb(Ref<WebKitNetworkSession> session);

} // namespace quelvaris

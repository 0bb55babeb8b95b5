#pragma once
#include <webkit/webkit.h>

namespace quelvaris {

// Audio and video addresses play in the view that opens them, in a page of our own around a media
// element. Left to itself the engine turns them into downloads or shows their bytes as text: it
// judges the type in the UI process, which does not know what the web process's player can play,
// and it makes a media document only for types it is sure of. Says whether it took the decision.
bool reproducirMedio(WebKitWebView* vista, WebKitPolicyDecision* decision,
                     WebKitPolicyDecisionType tipo);

} // namespace quelvaris

/*
 * Replaces a main-frame audio or video response with a small generated page: the engine's decision
 * is ignored, and a page whose media element points at the same address is loaded under that
 * address in its place.
 */
#include "screens/medios.h"

#include <string>
#include <string_view>

#include "core/gobject.h"

namespace quelvaris {

namespace {

std::string paginaMedio(const char* url) {
    // The address is markup-escaped before it goes into the src attribute, so a quote in it cannot
    // close the attribute early.
    GCharPtr src(g_markup_escape_text(url, -1));
    return std::string(R"html(<!doctype html><meta charset="utf-8"><style>
  html, body { height: 100%; margin: 0; background: #000; }
  body { display: flex; align-items: center; justify-content: center; }
  video { max-width: 100%; max-height: 100%; }
</style><video controls autoplay src=")html") +
           src.get() + R"html("></video>)html";
}

} // namespace

bool reproducirMedio(WebKitWebView* vista, WebKitPolicyDecision* decision,
                     WebKitPolicyDecisionType tipo) {
    if (tipo != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return false;
    auto* respuesta = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    auto* response = webkit_response_policy_decision_get_response(respuesta);
    const char* mime = webkit_uri_response_get_mime_type(response);
    std::string_view tipoMime = mime ? mime : "";
    // Only the main resource of the main frame is replaced; media embedded by a page, or loaded in
    // a subframe, keeps the engine's handling.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(respuesta) ||
        !(tipoMime.starts_with("audio/") || tipoMime.starts_with("video/")))
        return false;
    // The page's media element fetches the address itself; this load stops here, which the view
    // does not count as a failure.
    auto pagina = paginaMedio(webkit_uri_response_get_uri(response));
    webkit_policy_decision_ignore(decision);
    webkit_web_view_load_alternate_html(vista, pagina.c_str(),
                                        webkit_uri_response_get_uri(response), nullptr);
    return true;
}

} // namespace quelvaris

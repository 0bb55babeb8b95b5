#include "services/api_service.h"

#include <array>
#include <string_view>

#include "core/hosts.h"
#include "core/http.h"

namespace quelvaris {

namespace {

// A 401 to one of these is a failed sign-in, not an expired session.
constexpr std::array<std::string_view, 5> signInPaths = {
    "/login", "/login/verificar-codigo", "/recuperar-password", "/register", "/auth/google"};

bool isSignInPath(std::string_view path) {
    for (auto suffix : signInPaths)
        if (path.ends_with(suffix))
            return true;
    return false;
}

// The process-wide HTTP configuration hook. It keeps the platform's defaults for every client: the
// app sets no time-out, certificate rule or proxy of its own.
class MyHttpOverrides {
public:
    Ref<SoupSession> createHttpClient() const { return newHttpSession(); }
};

const MyHttpOverrides* httpOverrides = nullptr;

Ref<SoupSession> installOverridesAndCreateClient() {
    static const MyHttpOverrides overrides;
    httpOverrides = &overrides;
    return httpOverrides->createHttpClient();
}

} // namespace

ApiService* ApiService::_instance = nullptr;

ApiService& ApiService::instance() {
    return _instance ? *_instance : _internal();
}

// Lives to the end of the process and is never replaced, so it is deliberately never deleted.
ApiService& ApiService::_internal() {
    _instance = new ApiService();
    return *_instance;
}

ApiService::ApiService() : _httpClient(installOverridesAndCreateClient(), *this) {}

bool ApiService::_isApiRequest(GUri* uri) {
    const std::string base = hosts().portalOrigin() + "/api";
    CPtr<GUri, g_uri_unref> api(g_uri_parse(base.c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!api || !uri)
        return false;
    const char* host = g_uri_get_host(uri);
    const char* apiHost = g_uri_get_host(api.get());
    // Host names are case-insensitive.
    if (!host || !apiHost || g_ascii_strcasecmp(host, apiHost) != 0)
        return false;
    return std::string_view(g_uri_get_path(uri)).starts_with(g_uri_get_path(api.get()));
}

void ApiService::_handleUnauthorized() {
    _token.reset();
    if (onTokenExpired)
        onTokenExpired();
}

InterceptingClient::InterceptingClient(Ref<SoupSession> inner, ApiService& service)
    : _inner(std::move(inner)), _service(service) {}

Task<Ref<GInputStream>> InterceptingClient::send(SoupMessage* message, GCancellable* cancellable) {
    auto keep = retain(message);
    // The rule concerns the request as it was sent: redirects change the message's address.
    CPtr<GUri, g_uri_unref> sent(g_uri_ref(soup_message_get_uri(message)));
    auto body = co_await quelvaris::send(_inner.get(), message, cancellable);
    GUri* uri = sent.get();
    if (soup_message_get_status(message) == SOUP_STATUS_UNAUTHORIZED &&
        !isSignInPath(g_uri_get_path(uri)) && ApiService::_isApiRequest(uri))
        _service._handleUnauthorized();
    co_return body;
}

} // namespace quelvaris

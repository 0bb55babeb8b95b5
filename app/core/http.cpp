/*
 * Creates libsoup sessions and requests and sends requests as awaitable tasks. A request gets a
 * certificate handler only when a development certificate was loaded. That handler accepts a peer
 * certificate only if it is the same as that certificate.
 */
#include "core/http.h"

#include "core/async.h"
#include "core/errors.h"
#include "quelvaris/config.h"

namespace quelvaris {

GTlsCertificate* devTrustedCertificate() {
    static GTlsCertificate* cert = []() -> GTlsCertificate* {
        // An empty configured path means no development certificate, and nothing is loaded.
        if (!*config::devTrustedCert)
            return nullptr;
        GError* error = nullptr;
        auto* c = g_tls_certificate_new_from_file(config::devTrustedCert, &error);
        // On failure the certificate is null, and the cached static stays null for the rest of the
        // process.
        if (error) {
            g_warning("Development certificate not loaded: %s", error->message);
            g_error_free(error);
        }
        return c;
    }();
    return cert;
}

Ref<SoupSession> newHttpSession() {
    return adopt(soup_session_new());
}

namespace {
gboolean acceptDevCertificate(SoupMessage*, GTlsCertificate* peer, GTlsCertificateFlags, gpointer) {
    auto* trusted = devTrustedCertificate();
    // Any other peer is rejected here.
    return trusted && g_tls_certificate_is_same(trusted, peer);
}
} // namespace

Ref<SoupMessage> newRequest(const char* method, const std::string& uri) {
    auto message = adopt(soup_message_new(method, uri.c_str()));
    // soup_message_new gives null for an address it cannot parse.
    if (!message)
        throw std::invalid_argument("not an HTTP address");
    // The handler lives exactly as long as the message: nothing to disconnect.
    if (devTrustedCertificate())
        g_signal_connect(message.get(), "accept-certificate", G_CALLBACK(acceptDevCertificate),
                         nullptr);
    return message;
}

Task<Ref<GInputStream>> send(SoupSession* session, SoupMessage* message,
                             GCancellable* cancellable) {
    // Own references keep the session and message alive across the wait, even if the caller drops
    // theirs.
    auto s = retain(session);
    auto m = retain(message);
    auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
        soup_session_send_async(s.get(), m.get(), G_PRIORITY_DEFAULT, cancellable, cb, data);
    });
    GError* error = nullptr;
    // On error the stream is null and check throws a GLibError before it is returned.
    auto stream = adopt(soup_session_send_finish(s.get(), result.get(), &error));
    check(error);
    co_return stream;
}

} // namespace quelvaris

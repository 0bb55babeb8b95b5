/*
 * Wraps a libsoup server on a system-chosen local IPv4 port, using TLS with the test certificate
 * unless plain HTTP is asked for. libsoup keeps each handler as a heap copy and deletes it when it
 * drops the handler; serve is handle with a fixed answer. The destructor shuts the accepted
 * sockets on the port before disconnecting the server.
 */
#include "support/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <stdexcept>

#include "core/errors.h"
#include "core/hosts.h"

namespace quelvaris::testing {

namespace {

// A connection that a client opened and never used leaves the server's TLS handshake waiting in a
// worker thread, and libsoup closes each connection synchronously: shutting the accepted sockets
// down first ends any such wait.
void cortarConexiones(unsigned port) {
    GDir* fds = g_dir_open("/proc/self/fd", 0, nullptr);
    if (!fds)
        return;
    while (const char* nombre = g_dir_read_name(fds)) {
        const int fd = std::atoi(nombre);
        sockaddr_in local{};
        socklen_t size = sizeof local;
        int escucha = 1;
        socklen_t sizeEscucha = sizeof escucha;
        // Matches only sockets bound to this port that are not listening, so the listening socket
        // is left for soup_server_disconnect.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0 &&
            local.sin_family == AF_INET && ntohs(local.sin_port) == port &&
            getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &escucha, &sizeEscucha) == 0 && !escucha)
            shutdown(fd, SHUT_RDWR);
    }
    g_dir_close(fds);
}

} // namespace

HttpsServer::HttpsServer(bool tls) : _tls(tls) {
    GError* error = nullptr;
    if (tls) {
        auto cert = adopt(
            g_tls_certificate_new_from_files(QUELVARIS_TEST_CERT, QUELVARIS_TEST_KEY, &error));
        check(error);
        _server = adopt(soup_server_new("tls-certificate", cert.get(), nullptr));
    } else {
        _server = adopt(soup_server_new(nullptr, nullptr));
    }
    auto options = tls ? SOUP_SERVER_LISTEN_HTTPS : SoupServerListenOptions(0);
    // Port 0 lets the system pick a free port, which is read back from the server's first URI.
    soup_server_listen_local(
        _server.get(), 0, SoupServerListenOptions(options | SOUP_SERVER_LISTEN_IPV4_ONLY), &error);
    check(error);
    GSList* uris = soup_server_get_uris(_server.get());
    _port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

HttpsServer::~HttpsServer() {
    cortarConexiones(_port);
    soup_server_disconnect(_server.get());
}

void HttpsServer::handle(const std::string& prefix, Handler handler) {
    // libsoup owns this copy and runs the delete function when the handler goes away.
    auto* owned = new Handler(std::move(handler));
    soup_server_add_handler(
        _server.get(), prefix.c_str(),
        [](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
            (*static_cast<Handler*>(data))(msg, path);
        },
        owned, [](gpointer data) { delete static_cast<Handler*>(data); });
}

void HttpsServer::serve(const std::string& path, std::string body, std::string contentType,
                        unsigned status) {
    handle(path, [body, contentType, status](SoupServerMessage* msg, const char*) {
        soup_server_message_set_status(msg, status, nullptr);
        soup_server_message_set_response(msg, contentType.c_str(), SOUP_MEMORY_COPY, body.data(),
                                         body.size());
    });
}

std::string HttpsServer::url(const std::string& path, const std::string& host) const {
    return std::string(_tls ? "https://" : "http://") + host + ":" + std::to_string(_port) + path;
}

std::string HttpsServer::hostPort(const std::string& name) const {
    // A name under the portal domain, joined to this server's port.
    return name + "." + hosts().domain + ":" + std::to_string(_port);
}

} // namespace quelvaris::testing

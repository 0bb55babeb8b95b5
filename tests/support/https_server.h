#pragma once
// A real HTTPS server on 127.0.0.1 for the tests, with the development certificate. Names under
// the portal domain (portal.quelvaris.localhost, docs.quelvaris.localhost) reach it too.

#include <functional>
#include <string>

#include <libsoup/soup.h>

#include "core/gobject.h"

namespace quelvaris::testing {

class HttpsServer {
public:
    using Handler = std::function<void(SoupServerMessage*, const char* path)>;

    // TLS by default; plain HTTP when asked.
    explicit HttpsServer(bool tls = true);
    ~HttpsServer();

    // Handles every request under the path prefix ("/" for all).
    void handle(const std::string& prefix, Handler handler);
    // Serves a fixed answer.
    void serve(const std::string& path, std::string body, std::string contentType = "text/html",
               unsigned status = 200);

    unsigned port() const { return _port; }
    // "https://HOST:PORT" + path; the host defaults to 127.0.0.1.
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;
    // "HOST:PORT" for a name under the portal domain, e.g. hostPort("portal").
    std::string hostPort(const std::string& name) const;

    SoupServer* get() const { return _server.get(); }

private:
    Ref<SoupServer> _server;
    unsigned _port = 0;
    bool _tls;
};

} // namespace quelvaris::testing

#pragma once
// The one client for the portal's API.

#include <functional>
#include <optional>
#include <string>

#include <libsoup/soup.h>

#include "core/gobject.h"
#include "core/task.h"

namespace quelvaris {

class ApiService;

// An HTTP client that forwards every request unchanged and watches the answers of API requests for
// an expired session.
class InterceptingClient {
public:
    InterceptingClient(Ref<SoupSession> inner, ApiService& service);

    // Sends the request and gives the response body as a stream; the status is on the message.
    // Errors of the inner client reach the caller unchanged.
    Task<Ref<GInputStream>> send(SoupMessage* message, GCancellable* cancellable = nullptr);

private:
    Ref<SoupSession> _inner;
    ApiService& _service;
};

class ApiService {
public:
    ApiService(const ApiService&) = delete;
    ApiService& operator=(const ApiService&) = delete;

    // The process's single service, made on first use.
    static ApiService& instance();

    InterceptingClient& httpClient() { return _httpClient; }

    // The session token held in memory, set by whoever signs in.
    const std::optional<std::string>& token() const { return _token; }
    void setToken(std::string token) { _token = std::move(token); }

private:
    friend class InterceptingClient;

    ApiService();
    static ApiService& _internal();

    // Whether the address lies under the API base: the same host and a path that begins with
    // "/api". Scheme and port do not matter.
    static bool _isApiRequest(GUri* uri);
    void _handleUnauthorized();

    InterceptingClient _httpClient;
    std::optional<std::string> _token;

    static ApiService* _instance;

public:
    // Started, not awaited, on each unauthorized answer to an API request.
    std::function<void()> onTokenExpired;
};

} // namespace quelvaris

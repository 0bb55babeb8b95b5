#pragma once
// HTTP through libsoup, awaitable.

#include <string>

#include <libsoup/soup.h>

#include "core/gobject.h"
#include "core/task.h"

namespace quelvaris {

// A new session for the app's own requests (not the web view's).
Ref<SoupSession> newHttpSession();

// A request that also trusts the development certificate, when the build names one.
Ref<SoupMessage> newRequest(const char* method, const std::string& uri);

// Sends the request and gives the response body as a stream; the status is on the message.
Task<Ref<GInputStream>> send(SoupSession* session, SoupMessage* message, GCancellable* cancellable);

// The development build's extra trusted certificate, or null.
GTlsCertificate* devTrustedCertificate();

} // namespace quelvaris

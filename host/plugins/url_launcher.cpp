/*
 * Answers whether a URL can be opened and opens it, both through GIO's default application for the
 * URL's scheme.
 */
#include "plugins/url_launcher.h"

#include <gio/gio.h>

#include "core/async.h"
#include "core/errors.h"

namespace quelvaris {

bool DefaultBrowserLauncher::canLaunch(const std::string& url) {
    // A string with no parseable scheme can have no handler, so it counts as unlaunchable before
    // GIO is asked.
    GCharPtr scheme(g_uri_parse_scheme(url.c_str()));
    if (!scheme)
        return false;
    auto handler = adopt(g_app_info_get_default_for_uri_scheme(scheme.get()));
    return static_cast<bool>(handler);
}

Task<> DefaultBrowserLauncher::launch(std::string url) {
    auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
        g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, cb, data);
    });
    GError* error = nullptr;
    // finish turns the asynchronous result into success or a GError, which check reports.
    g_app_info_launch_default_for_uri_finish(result.get(), &error);
    check(error);
}

} // namespace quelvaris

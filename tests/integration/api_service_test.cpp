/*
 * Checks when the API service's HTTP client treats an answer as an expired session. Each request
 * goes through the service's shared client to a local HTTPS or plain HTTP test server. That server
 * answers with whatever status the query asks for and says in its body whether an Authorization
 * header arrived. A test sets a token, sends a GET and then checks whether onTokenExpired ran and
 * whether the token was cleared. The fixture installs a JSON preferences store as the plugins, so
 * the session tests can also see the stored token being removed. The get and readAll coroutines
 * run to completion on the main loop through runTask.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/async.h"
#include "core/errors.h"
#include "core/hosts.h"
#include "core/http.h"
#include "plugins/preferences_store.h"
#include "providers/auth_provider.h"
#include "services/api_service.h"
#include "support/https_server.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

struct Answer {
    unsigned status = 0;
    std::string body;
};

// Reads 4096 bytes at a time and stops at the first zero-length chunk, which marks the end of the
// stream; a read error is thrown by check instead of returning partial text.
Task<std::string> readAll(GInputStream* stream) {
    std::string text;
    for (;;) {
        auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
            g_input_stream_read_bytes_async(stream, 4096, G_PRIORITY_DEFAULT, nullptr, cb, data);
        });
        GError* error = nullptr;
        // The chunk is owned and freed on each pass, after its bytes have been appended.
        GBytesPtr chunk(g_input_stream_read_bytes_finish(stream, result.get(), &error));
        check(error);
        gsize size = 0;
        auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk.get(), &size));
        if (size == 0)
            co_return text;
        text.append(bytes, size);
    }
}

// The URL is taken by value, so the coroutine keeps its own copy across its suspensions.
Task<Answer> get(std::string url) {
    auto message = newRequest("GET", url);
    // Sending through the service's own client lets its answer handling run; the status is read
    // only after the body has been drained.
    auto stream = co_await ApiService::instance().httpClient().send(message.get());
    auto body = co_await readAll(stream.get());
    co_return Answer{soup_message_get_status(message.get()), std::move(body)};
}

class ApiServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is created before setPlugins registers the fixture-owned plugins, and TearDown
        // unregisters them before the fixture is destroyed.
        plugins.preferences = std::make_unique<JsonPreferencesStore>();
        setPlugins(&plugins);
        // Points the portal setting at the test server's portal name and port, so portalUrl
        // requests count as portal requests.
        hosts().portal = server.hostPort("portal");
        // Every path answers with the status it is asked for in "?status=", 401 by default, and
        // tells in its body whether the request carried credentials.
        for (auto* s : {&server, &plainServer})
            s->handle("/", [](SoupServerMessage* msg, const char*) {
                const char* query = g_uri_get_query(soup_server_message_get_uri(msg));
                // substr(7) skips "status=", so "?status=403" gives 403; any query is assumed to
                // have that form, and no query gives 401.
                unsigned status = query ? std::stoul(std::string(query).substr(7)) : 401;
                auto* headers = soup_server_message_get_request_headers(msg);
                // The body tells the test whether the request carried credentials: "credentials"
                // if it did, "plain" if not.
                std::string body = soup_message_headers_get_one(headers, "Authorization")
                                       ? "credentials"
                                       : "plain";
                soup_server_message_set_status(msg, status, nullptr);
                soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_COPY, body.data(),
                                                 body.size());
            });
        // The service is a process-wide singleton, so its handler and token are set again before
        // every test.
        api.onTokenExpired = [this] { ++expiries; };
        api.setToken("secreto");
    }
    void TearDown() override { setPlugins(nullptr); }

    std::string portalUrl(const std::string& path) const {
        return "https://" + server.hostPort("portal") + path;
    }

    Task<std::optional<std::string>> storedToken() {
        return plugins.preferences->getString("auth_token");
    }

    Plugins plugins;
    HttpsServer server;
    // Passing false makes this second server speak plain HTTP.
    HttpsServer plainServer{false};
    ApiService& api = ApiService::instance();
    int expiries = 0;
};

enum class Host { portal, portalInCapitals, portalOverHttp, editor, loopback };

struct Case {
    const char* what;
    Host host;
    const char* path;
    unsigned status;
    bool expires;
};

} // namespace

TEST_F(ApiServiceTest, UnauthorizedAnswersExpireTheSessionOnlyForApiRequestsOutsideSignIn) {
    const Case cases[] = {
        {"API path", Host::portal, "/api/comunidades", 401, true},
        {"path going on with letters after /api", Host::portal, "/apiv2/edificios", 401, true},
        {"host name in capitals", Host::portalInCapitals, "/api/x", 401, true},
        {"plain http", Host::portalOverHttp, "/api/x", 401, true},
        {"sign-in", Host::portal, "/api/login", 401, false},
        {"code check", Host::portal, "/api/login/verificar-codigo", 401, false},
        {"password recovery", Host::portal, "/api/recuperar-password", 401, false},
        {"registration", Host::portal, "/api/register", 401, false},
        {"Google sign-in", Host::portal, "/api/auth/google", 401, false},
        {"nested sign-in", Host::portal, "/api/admin/login", 401, false},
        {"outside /api", Host::portal, "/es/login-ayuda", 401, false},
        {"/ap only", Host::portal, "/ap/x", 401, false},
        {"another host", Host::editor, "/api/x", 401, false},
        {"loopback address", Host::loopback, "/api/x", 401, false},
        {"forbidden, not unauthorized", Host::portal, "/api/x", 403, false},
        {"success", Host::portal, "/api/x", 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are reset for every case, because a case that expires the session leaves no token
        // behind.
        expiries = 0;
        api.setToken("secreto");
        // For example, "/api/x" with 401 becomes "/api/x?status=401".
        const std::string path = c.path + ("?status=" + std::to_string(c.status));
        const std::string port = std::to_string(server.port());
        std::string url;
        switch (c.host) {
        case Host::portal:
            url = portalUrl(path);
            break;
        case Host::portalInCapitals:
            // Same server and port as the portal, but with the host name written in capitals.
            url = "https://PORTAL.quelvaris.localhost:" + port + path;
            break;
        case Host::portalOverHttp:
            url = plainServer.url(path, "portal.quelvaris.localhost");
            break;
        case Host::editor:
            url = server.url(path, "docs.quelvaris.localhost");
            break;
        case Host::loopback:
            // No host name is given, so the URL uses the bare loopback address.
            url = server.url(path);
            break;
        }
        auto answer = runTask(get(url));
        EXPECT_EQ(answer.status, c.status);
        // Every case must arrive without an Authorization header, so the client adds no
        // credentials on its own.
        EXPECT_EQ(answer.body, "plain") << "the layer must not add credentials";
        EXPECT_EQ(expiries, c.expires ? 1 : 0);
        // The token survives only when the case did not expire the session.
        EXPECT_EQ(api.token().has_value(), !c.expires);
    }
}

TEST_F(ApiServiceTest, RuleLooksAtThePathAsSentNotWhereRedirectsLed) {
    // Registers a handler that sends requests for "from" on to the portal path "to" with a 302.
    auto redirect = [this](const std::string& from, const std::string& to) {
        server.handle(from, [this, to](SoupServerMessage* msg, const char*) {
            soup_server_message_set_redirect(msg, 302, portalUrl(to).c_str());
        });
    };
    // The exempt /api/login leads to a 401 on a path that is not exempt, while /api/cuotas leads
    // to a 401 on an exempt path; the expectation follows the path that was sent.
    redirect("/api/login", "/api/sesion?status=401");
    redirect("/api/cuotas", "/api/recuperar-password?status=401");
    const std::pair<const char*, bool> cases[] = {{"/api/login", false}, {"/api/cuotas", true}};
    for (auto [sent, expires] : cases) {
        SCOPED_TRACE(sent);
        expiries = 0;
        api.setToken("secreto");
        EXPECT_EQ(runTask(get(portalUrl(sent))).status, 401u) << "the redirect was followed";
        EXPECT_EQ(expiries, expires ? 1 : 0);
        EXPECT_EQ(api.token().has_value(), !expires);
    }
}

TEST_F(ApiServiceTest, PortOfThePortalSettingDoesNotMatter) {
    // The setting names port 1 while the server listens on another port, yet the session still
    // expires, so the host match ignores the port.
    hosts().portal = "portal.quelvaris.localhost:1";
    EXPECT_EQ(runTask(get(portalUrl("/api/x"))).status, 401u);
    EXPECT_EQ(expiries, 1);
    EXPECT_FALSE(api.token());
}

TEST_F(ApiServiceTest, TransportErrorsReachTheCallerUnchanged) {
    // The URL and host are taken before the server disconnects, so the request is refused at
    // connection time.
    HttpsServer gone;
    const auto url = gone.url("/api/x", "portal.quelvaris.localhost");
    hosts().portal = gone.hostPort("portal");
    soup_server_disconnect(gone.get());
    try {
        runTask(get(url));
        FAIL() << "no error";
    } catch (const GLibError& e) {
        EXPECT_TRUE(e.matches(G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) << e.what();
    }
    EXPECT_EQ(expiries, 0);
    EXPECT_EQ(api.token(), "secreto");
}

TEST_F(ApiServiceTest, WithSessionProviderEachExpiryForgetsTheStoredTokenAndNotifies) {
    auto auth = std::make_shared<AuthProvider>();
    int notified = 0;
    auth->addListener([&] { ++notified; });

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // The token is written again in each round so the second expiry has something to remove;
        // the language setting shows that only the token goes.
        runTask(plugins.preferences->setString("auth_token", "guardado"));
        runTask(plugins.preferences->setString("selected_language", "it"));
        EXPECT_EQ(runTask(get(portalUrl("/api/comunidades"))).status, 401u);
        // Notification can come after the request returns, so the test waits for it.
        ASSERT_TRUE(runUntil([&] { return notified == round; }));
        EXPECT_FALSE(runTask(storedToken()));
        EXPECT_FALSE(auth->usuario());
        EXPECT_EQ(runTask(plugins.preferences->getString("selected_language")), "it");
    }
    // The stored file agrees, not only the store's memory.
    EXPECT_FALSE(runTask(JsonPreferencesStore().getString("auth_token")));
    // Extra time, so that any late duplicate notification would show up in the count.
    runFor(50ms);
    EXPECT_EQ(notified, 2);
}

TEST_F(ApiServiceTest, WithoutSessionProviderTheStoreIsUntouched) {
    // With no handler set, the file's write time must stay the same, which shows the store was not
    // rewritten.
    api.onTokenExpired = nullptr;
    runTask(plugins.preferences->setString("auth_token", "guardado"));
    const auto file = JsonPreferencesStore::defaultPath();
    const auto written = std::filesystem::last_write_time(file);

    EXPECT_EQ(runTask(get(portalUrl("/api/comunidades"))).status, 401u);
    runFor(50ms);
    EXPECT_FALSE(api.token());
    EXPECT_EQ(runTask(storedToken()), "guardado");
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
}

TEST_F(ApiServiceTest, SessionProviderGoneMakesExpiryDoNothing) {
    runTask(plugins.preferences->setString("auth_token", "guardado"));
    // The provider is created and dropped at once, before any request is sent.
    std::make_shared<AuthProvider>().reset();
    EXPECT_EQ(runTask(get(portalUrl("/api/comunidades"))).status, 401u);
    runFor(50ms);
    EXPECT_EQ(runTask(storedToken()), "guardado");
}

TEST_F(ApiServiceTest, StoreFailureLeavesTheSessionAndNotifiesNobody) {
    // A store whose folder is a plain file can neither be read nor written.
    const auto blocker = std::filesystem::path(g_get_user_config_dir()) / "blocker";
    // A plain file sits where the store's folder should be.
    std::ofstream(blocker) << "not a folder";
    plugins.preferences = std::make_unique<JsonPreferencesStore>(blocker / "preferences.json");

    auto auth = std::make_shared<AuthProvider>();
    int notified = 0;
    auth->addListener([&] { ++notified; });
    EXPECT_EQ(runTask(get(portalUrl("/api/comunidades"))).status, 401u);
    // Writes go in call order: once a later one has failed, the expiry's removal has ended too.
    EXPECT_ANY_THROW(runTask(plugins.preferences->remove("auth_token")));
    runFor(50ms);
    // Nobody is notified, yet the service's in-memory token is still cleared.
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(api.token());
}

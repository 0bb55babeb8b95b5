/*
 * Integration tests for UpdateService against a local HTTPS server. The fixture points the portal
 * host at that server and installs fresh plugins: a preferences store, package info carrying the
 * running build, and a recording process launcher. It also gives the service a clock that reads
 * `now`, and each service task is driven to its end with runTask. The check tests serve a manifest
 * at /downloads/latest.json and compare the offer that comes back. The download tests serve
 * installer bytes and check the saved file, the digest check, the progress reports and which files
 * stay in the download folder. Raw answers on stolen connections stand in for transfers that are
 * cut or that stall.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "core/hosts.h"
#include "core/sha256.h"
#include "plugins/package_info.h"
#include "plugins/preferences_store.h"
#include "services/update_service.h"
#include "support/https_server.h"
#include "support/main_loop.h"
#include "support/platform_fakes.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, because the
// stream yields nothing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives the hex SHA-256 of the bytes, the form that UpdateInfo::sha256 carries in these tests.
std::string digestOf(const std::string& bytes) {
    Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return digest.hex();
}

// Writes a raw HTTP answer on a stolen connection and leaves it open or cuts it.
Ref<GIOStream> answerRaw(SoupServerMessage* msg, const std::string& raw, bool cut) {
    // Stealing the connection takes it away from libsoup, so the raw text goes out exactly as
    // written; the returned stream keeps the socket alive for as long as the caller holds it.
    auto stream = adopt(soup_server_message_steal_connection(msg));
    g_output_stream_write_all(g_io_stream_get_output_stream(stream.get()), raw.data(), raw.size(),
                              nullptr, nullptr, nullptr);
    // Closing after a short body makes the client see the connection end before the promised
    // Content-Length arrived.
    if (cut)
        g_io_stream_close(stream.get(), nullptr, nullptr);
    return stream;
}

// Each test gets its own server, plugins and service, and moves the service's time by assigning
// `now`.
class UpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the portal host at this server's port, so the service's manifest request lands
        // here.
        hosts().portal = server.hostPort("portal");
        plugins.preferences = std::make_unique<JsonPreferencesStore>();
        // Running build 42: manifestFor(43) is newer, manifestFor(42) is not.
        setRunningBuild("42");
        plugins.processLauncher = std::make_unique<RecordingLauncher>();
        setPlugins(&plugins);
    }
    // Clears the global plugin pointer so that nothing later reaches this fixture's plugins after
    // they are destroyed.
    void TearDown() override { setPlugins(nullptr); }

    void setRunningBuild(const std::string& build) {
        // Replaces the package info; the table test switches the running build row by row this
        // way.
        plugins.packageInfo = std::make_unique<BuildPackageInfo>("1.0", build);
    }
    // Holds only while processLauncher is still the RecordingLauncher set in SetUp.
    RecordingLauncher& launcher() {
        return static_cast<RecordingLauncher&>(*plugins.processLauncher);
    }

    void serveManifest(const json& manifest) {
        servedManifest = manifest.dump();
        // Only the first call registers the handler. Later calls just replace servedManifest,
        // which the handler reads on every request, so a test can change the manifest between
        // checks.
        if (!manifestHandled) {
            manifestHandled = true;
            server.handle("/downloads/latest.json", [this](SoupServerMessage* msg, const char*) {
                // Counts requests that reach the server; the snooze test uses this to show that a
                // held-back check sends nothing.
                ++manifestRequests;
                soup_server_message_set_status(msg, 200, nullptr);
                soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY,
                                                 servedManifest.data(), servedManifest.size());
            });
        }
    }

    // A manifest for the given build with a Linux download URL on this server; against the running
    // build 42, a build of 43 or more is an update.
    json manifestFor(std::int64_t build, bool mandatory = false) {
        return {{"version", "2.0"},
                {"build", build},
                {"mandatory", mandatory},
                {"platforms", {{"linux", {{"url", server.url("/downloads/setup.deb")}}}}}};
    }

    std::optional<UpdateInfo> check() { return runTask(service.check(), 30s); }

    HttpsServer server;
    Plugins plugins;
    // Milliseconds; this value shows up as the t= query of the manifest request.
    std::int64_t now = 1'700'000'000'000;
    // The lambda reads `now` on every call, so assigning `now` moves the service's clock.
    UpdateService service{newUpdateClient(), [this] { return now; }};
    std::string servedManifest;
    bool manifestHandled = false;
    int manifestRequests = 0;
};

// One row of the check table: what the server answers, which build is running, and the version the
// offer should carry (nullopt for no offer).
struct AnswerCase {
    const char* name;
    unsigned status;
    const char* contentType; // null: no content type
    std::string body;
    const char* runningBuild;
    std::optional<std::string> offeredVersion;
};

} // namespace

TEST_F(UpdateServiceTest, CheckOffersOnlyAWellFormedNewerBuild) {
    // Splices the version into the body byte for byte, so a row can put raw non-ASCII bytes in it;
    // the build defaults to 43, which is newer than 42.
    auto body = [](const char* version, const char* build = "43") {
        return std::string(R"({"version":")") + version + R"(","build":)" + build +
               R"(,"platforms":{"linux":{"url":"https://x/a.deb"}}})";
    };
    // The rows cover the build comparison, including a running build "1.2" that is not an integer
    // and still gets the offer. They also cover statuses other than 200, bodies that are not a
    // JSON object or have mistyped fields, and how the body is decoded: JSON without a charset as
    // UTF-8, a named charset as named, other types, unknown charsets and no type as Latin-1, and
    // bytes invalid in a stated UTF-8 as no offer.
    const AnswerCase cases[] = {
        {"newer build", 200, "application/json", body("v"), "42", "v"},
        {"same build", 200, "application/json", body("v", "42"), "42", std::nullopt},
        {"running build not an integer", 200, "application/json", body("v", "1"), "1.2", "v"},
        {"status 204", 204, "application/json", "", "42", std::nullopt},
        {"status 304", 304, "application/json", body("v"), "42", std::nullopt},
        {"status 500", 500, "application/json", body("v"), "42", std::nullopt},
        {"not JSON", 200, "application/json", "<html>", "42", std::nullopt},
        {"top-level array", 200, "application/json", "[" + body("v") + "]", "42", std::nullopt},
        {"wrongly typed version", 200, "application/json",
         R"({"version":2,"build":43,"platforms":{"linux":{"url":"https://x/a"}}})", "42",
         std::nullopt},
        {"JSON without charset is UTF-8", 200, "application/json", body("\xc3\xa9"), "42", "é"},
        {"named charset", 200, "application/json; charset=iso-8859-15", body("\xa4"), "42", "€"},
        {"other type without charset is Latin-1", 200, "text/plain", body("\xc3\xa9"), "42", "Ã©"},
        {"unknown charset is Latin-1", 200, "application/json; charset=x-nothing", body("\xe9"),
         "42", "é"},
        {"no content type is Latin-1", 200, nullptr, body("\xe9"), "42", "é"},
        {"invalid UTF-8", 200, "application/json; charset=utf-8", body("\xe9"), "42", std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        setRunningBuild(c.runningBuild);
        // A fresh server for each row, so this row's handler is the only one under "/", with the
        // portal host repointed to it.
        HttpsServer answer;
        hosts().portal = answer.hostPort("portal");
        answer.handle("/", [&c](SoupServerMessage* msg, const char*) {
            soup_server_message_set_status(msg, c.status, nullptr);
            auto* headers = soup_server_message_get_response_headers(msg);
            if (c.contentType)
                soup_message_headers_replace(headers, "Content-Type", c.contentType);
            soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY,
                                     c.body.data(), c.body.size());
        });
        auto offer = check();
        // Compares only the version, or nullopt when there was no offer.
        EXPECT_EQ(offer ? std::optional(offer->version) : std::nullopt, c.offeredVersion);
    }
}

TEST_F(UpdateServiceTest, CheckAsksForAFreshManifest) {
    std::string path, query, cacheControl;
    server.handle("/", [&](SoupServerMessage* msg, const char* p) {
        path = p;
        query = g_uri_get_query(soup_server_message_get_uri(msg));
        cacheControl = soup_message_headers_get_one(soup_server_message_get_request_headers(msg),
                                                    "Cache-Control");
        // A 404 ends the check at once; only the request the handler recorded matters here.
        soup_server_message_set_status(msg, 404, nullptr);
    });
    check();
    EXPECT_EQ(path, "/downloads/latest.json");
    // The t= value is the fixture clock's `now`, in milliseconds.
    EXPECT_EQ(query, "t=1700000000000");
    EXPECT_EQ(cacheControl, "no-cache");
}

// After posponer, checks are held back until exactly one day (86,400,000 ms) has passed.
TEST_F(UpdateServiceTest, SnoozeHoldsBackEveryRequestForExactlyOneDay) {
    serveManifest(manifestFor(43, true));
    runTask(service.posponer());
    const std::int64_t postponedAt = now;

    // postponedAt + 86,340,000 ms is one minute short of the day, so no request may go out.
    now = postponedAt + 86'400'000 - 60'000;
    EXPECT_FALSE(check());
    EXPECT_EQ(manifestRequests, 0);

    // At exactly the day the check fetches again and the mandatory build 43 is offered.
    now = postponedAt + 86'400'000;
    EXPECT_TRUE(check());
    EXPECT_EQ(manifestRequests, 1);

    // A snooze survives a restart: a new store reads it from disk.
    runTask(service.posponer());
    // A fresh JsonPreferencesStore still sees the snooze, so posponer stored it rather than
    // keeping it in memory.
    plugins.preferences = std::make_unique<JsonPreferencesStore>();
    EXPECT_FALSE(check());
}

// After omitir on build 43, a plain 43 is held back, while a mandatory 43 or a newer 44 is
// offered; the skip still applies when a plain 43 comes back.
TEST_F(UpdateServiceTest, SkippedBuildIsHeldBackUnlessMandatoryOrSuperseded) {
    serveManifest(manifestFor(43));
    auto offer = check();
    ASSERT_TRUE(offer);
    runTask(service.omitir(*offer));
    EXPECT_FALSE(check());

    serveManifest(manifestFor(43, true));
    EXPECT_TRUE(check());
    serveManifest(manifestFor(44));
    EXPECT_TRUE(check());
    serveManifest(manifestFor(43));
    EXPECT_FALSE(check());
}

TEST_F(UpdateServiceTest, StoredValuesOfAnotherTypeMeanNoOffer) {
    serveManifest(manifestFor(43));
    for (auto key : {"update_skipped_build", "update_snooze_until"}) {
        SCOPED_TRACE(key);
        // A new store with both keys removed, so the check first offers 43; that shows only the
        // stored string blocks the offer afterwards.
        plugins.preferences = std::make_unique<JsonPreferencesStore>();
        runTask(plugins.preferences->remove("update_skipped_build"));
        runTask(plugins.preferences->remove("update_snooze_until"));
        EXPECT_TRUE(check());
        // A string where the service expects another type, stored under either key, gives no
        // offer.
        runTask(plugins.preferences->setString(key, "43"));
        EXPECT_FALSE(check());
    }
}

TEST_F(UpdateServiceTest, ManifestThatNeverArrivesGivesNothingAtTheLimit) {
    int asked = 0;
    server.handle("/", [&](SoupServerMessage* msg, const char*) {
        ++asked;
        // Pausing without unpausing means the request never gets an answer.
        soup_server_message_pause(msg);
    });
    // The third argument is the service's own limit for the check.
    UpdateService impatient{newUpdateClient(), [this] { return now; }, 300ms};
    const auto start = std::chrono::steady_clock::now();
    // Well before the HTTP client's own 30-second limit could end it instead.
    EXPECT_FALSE(runTask(impatient.check(), 5s));
    // At least 300 ms passed, so it waited for the limit instead of failing at once; asked == 1
    // shows there was a single request and no retry.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(asked, 1);
}

// Downloads.

namespace {

// 307,200 identical bytes and their digest.
struct Installer {
    std::string bytes = std::string(300 * 1024, 'q');
    std::string digest = digestOf(bytes);
};

// Build 43 with the given address, digest and optional expected size; the tests use the size only
// for progress when the server states no length.
UpdateInfo infoFor(const std::string& url, std::optional<std::string> sha256,
                   std::optional<std::int64_t> size = std::nullopt) {
    UpdateInfo info;
    info.build = 43;
    info.url = url;
    info.sha256 = std::move(sha256);
    info.size = size;
    return info;
}

// Sends the body in chunks without stating its length.
void serveChunked(HttpsServer& server, const std::string& path, std::string body) {
    server.handle(path, [body](SoupServerMessage* msg, const char*) {
        soup_server_message_set_status(msg, 200, nullptr);
        // Chunked encoding sends no Content-Length, so the client cannot take its progress from
        // the answer.
        soup_message_headers_set_encoding(soup_server_message_get_response_headers(msg),
                                          SOUP_ENCODING_CHUNKED);
        auto* out = soup_server_message_get_response_body(msg);
        soup_message_body_append(out, SOUP_MEMORY_COPY, body.data(), body.size());
        soup_message_body_complete(out);
    });
}

} // namespace

class UpdateDownloadTest : public UpdateServiceTest {
protected:
    std::string download(const UpdateInfo& info) {
        // Records every progress report in the order it came.
        return runTask(
            service.descargar(info, [this](std::optional<double> p) { progress.push_back(p); }),
            30s);
    }
    // Gives the UpdateException's message, or a marker text if the download succeeded; any other
    // exception passes through to the test.
    std::string downloadFailure(const UpdateInfo& info) {
        try {
            download(info);
        } catch (const UpdateException& e) {
            return e.message();
        }
        return "no UpdateException";
    }
    // Where a file of that name lands in the service's download folder.
    std::string target(const std::string& name) {
        return UpdateService::carpetaDescargas() + "/" + name;
    }

    Installer installer;
    std::vector<std::optional<double>> progress;
};

// The server states the length, so progress is a fraction that never falls and ends at exactly
// 1.0; the %20 in the address becomes a space in the saved name.
TEST_F(UpdateDownloadTest, SavesVerifiesAndReportsProgressByTheServersLength) {
    server.serve("/downloads/", installer.bytes, "application/octet-stream");
    auto path = download(infoFor(server.url("/downloads/Quelvaris%20Setup.deb"), installer.digest));
    EXPECT_EQ(path, target("Quelvaris Setup.deb"));
    EXPECT_EQ(readFile(path), installer.bytes);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
}

// Without a length, progress uses the manifest size: 500 bytes of a stated 1000 ends at 0.5, and
// 500 against a stated 100 ends at 1.0, so the fraction is capped at 1; with no size at all, every
// report is nullopt.
TEST_F(UpdateDownloadTest, ProgressWithoutLengthFollowsTheManifestSizeOrIsUnknown) {
    serveChunked(server, "/half", std::string(500, 'x'));
    download(infoFor(server.url("/half"), digestOf(std::string(500, 'x')), 1000));
    EXPECT_EQ(progress.back(), 0.5);

    progress.clear();
    download(infoFor(server.url("/half"), digestOf(std::string(500, 'x')), 100));
    EXPECT_EQ(progress.back(), 1.0);

    progress.clear();
    serveChunked(server, "/unknown", installer.bytes);
    download(infoFor(server.url("/unknown"), installer.digest));
    EXPECT_FALSE(progress.empty());
    for (auto p : progress)
        EXPECT_EQ(p, std::nullopt);
}

TEST_F(UpdateDownloadTest, StatusOtherThan200NamesTheCodeAndWritesNothing) {
    // Anything but 200 fails, including a 206 partial answer, with the code in the message and no
    // file left behind.
    for (unsigned status : {404u, 206u}) {
        SCOPED_TRACE(status);
        server.serve("/s" + std::to_string(status), installer.bytes, "application/octet-stream",
                     status);
        EXPECT_EQ(
            downloadFailure(infoFor(server.url("/s" + std::to_string(status)), installer.digest)),
            "Descarga fallida (HTTP " + std::to_string(status) + ")");
        EXPECT_FALSE(std::filesystem::exists(target("s" + std::to_string(status))));
    }
}

TEST_F(UpdateDownloadTest, DigestDecidesAndARejectedFileIsDeleted) {
    server.serve("/setup.deb", installer.bytes, "application/octet-stream");
    auto upper = installer.digest;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // An upper-case digest is accepted, so the comparison ignores case.
    EXPECT_EQ(readFile(download(infoFor(server.url("/setup.deb"), upper))), installer.bytes);

    // Rejected: no digest, an empty one, a space before or after, and the digest of other bytes;
    // each one fails and the saved file is removed.
    const std::optional<std::string> rejected[] = {std::nullopt, "", " " + installer.digest,
                                                   installer.digest + " ", digestOf("other")};
    for (auto& digest : rejected) {
        SCOPED_TRACE(digest.value_or("(none)"));
        EXPECT_EQ(downloadFailure(infoFor(server.url("/setup.deb"), digest)),
                  "El instalador descargado no es válido");
        EXPECT_FALSE(std::filesystem::exists(target("setup.deb")));
    }
}

TEST_F(UpdateDownloadTest, AddressEndingInSlashSavesUnderTheDefaultName) {
    server.serve("/downloads/", installer.bytes, "application/octet-stream");
    EXPECT_EQ(download(infoFor(server.url("/downloads/"), installer.digest)),
              target("quelvaris-update"));
}

TEST_F(UpdateDownloadTest, CutConnectionLeavesThePartialFileForTheNextAttempt) {
    bool cut = true;
    std::vector<Ref<GIOStream>> open;
    server.handle("/setup.deb", [&](SoupServerMessage* msg, const char*) {
        if (!cut) {
            soup_server_message_set_status(msg, 200, nullptr);
            soup_server_message_set_response(msg, "application/octet-stream", SOUP_MEMORY_COPY,
                                             installer.bytes.data(), installer.bytes.size());
            return;
        }
        // The stream is kept in `open` so the socket lives until the test ends; the answer
        // promises the full length, sends 1000 bytes and closes.
        open.push_back(answerRaw(
            msg,
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(installer.bytes.size()) +
                "\r\n\r\n" + installer.bytes.substr(0, 1000),
            true));
    });
    auto info = infoFor(server.url("/setup.deb"), installer.digest);
    // The early close comes out as a GLibError, not an UpdateException, and the 1000 bytes stay on
    // disk.
    EXPECT_THROW(download(info), GLibError);
    EXPECT_EQ(readFile(target("setup.deb")), installer.bytes.substr(0, 1000));

    cut = false;
    // The second, complete answer fills the same file with the whole installer.
    EXPECT_EQ(readFile(download(info)), installer.bytes);
}

TEST_F(UpdateDownloadTest, NewDownloadLeavesOnlyTheNewestInstaller) {
    for (auto old : {"quelvaris-1.0.deb", "quelvaris-1.1.deb", "setup.deb"})
        std::ofstream(target(old)) << "old";
    server.serve("/missing.deb", "", "text/plain", 404);
    // A failed download leaves the old files alone; only a successful one clears them.
    downloadFailure(infoFor(server.url("/missing.deb"), installer.digest));
    EXPECT_TRUE(std::filesystem::exists(target("quelvaris-1.0.deb"))) << "no download started";

    server.serve("/setup.deb", installer.bytes, "application/octet-stream");
    auto path = download(infoFor(server.url("/setup.deb"), installer.digest));
    std::vector<std::filesystem::path> left;
    for (auto& entry : std::filesystem::directory_iterator(UpdateService::carpetaDescargas()))
        left.push_back(entry.path());
    // After the successful download, the new installer is the only entry in the folder.
    EXPECT_EQ(left, std::vector<std::filesystem::path>{path});
    EXPECT_EQ(readFile(path), installer.bytes);
}

TEST_F(UpdateDownloadTest, StalledTransferFailsAfterTheInactivityLimit) {
    auto client = newUpdateClient();
    // The update client's session timeout is updateInactivityLimitSeconds; it is lowered to 1 s
    // below.
    EXPECT_EQ(soup_session_get_timeout(client.get()), updateInactivityLimitSeconds);
    // The same client with a short limit, so the test does not wait half a minute.
    soup_session_set_timeout(client.get(), 1);
    UpdateService impatient(client);

    std::vector<Ref<GIOStream>> open;
    server.handle("/setup.deb", [&](SoupServerMessage* msg, const char*) {
        // Sends 5 of the 5000 promised bytes and keeps the connection open, so the client waits
        // for data instead of seeing an end.
        open.push_back(
            answerRaw(msg, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nstart", false));
    });
    auto task = impatient.descargar(infoFor(server.url("/setup.deb"), installer.digest),
                                    [](std::optional<double>) {});
    try {
        runTask(std::move(task), 5s);
        ADD_FAILURE() << "the stalled download succeeded";
    } catch (const GLibError& e) {
        // The stall ends as G_IO_ERROR_TIMED_OUT from the session, and the 5 bytes received stay
        // in the file.
        EXPECT_TRUE(e.matches(G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) << e.what();
    }
    EXPECT_EQ(readFile(target("setup.deb")), "start");
}

TEST_F(UpdateDownloadTest, InstallStartsXdgOpenWithThePathAlone) {
    // instalar starts a single process with the path as one argument, spaces and semicolon kept
    // inside it.
    EXPECT_TRUE(runTask(service.instalar("/home/u/.cache/quelvaris/updates/a b;rm.deb")));
    EXPECT_EQ(launcher().started,
              (std::vector<std::vector<std::string>>{
                  {"xdg-open", "/home/u/.cache/quelvaris/updates/a b;rm.deb"}}));
    launcher().fail = true;
    // A launcher failure comes out of instalar as std::runtime_error.
    EXPECT_THROW(runTask(service.instalar("/x")), std::runtime_error);
}

// The test programs' entry: a private home for each process, quiet toolkit set-up where the program
// has the toolkit, and GObject misuse (which only logs a critical) made fatal.

#include <cstring>
#include <filesystem>

#include <glib.h>
#include <gtest/gtest.h>

#include "support/toolkit.h"

namespace {

class PrivateHome : public testing::Environment {
public:
    void SetUp() override {
        GError* error = nullptr;
        char* dir = g_dir_make_tmp("quelvaris-test-XXXXXX", &error);
        ASSERT_TRUE(dir) << error->message;
        _dir = dir;
        g_free(dir);
        for (auto [var, sub] : {std::pair{"XDG_CONFIG_HOME", "config"},
                                {"XDG_DATA_HOME", "data"},
                                {"XDG_CACHE_HOME", "cache"},
                                {"XDG_RUNTIME_DIR", "runtime"}}) {
            std::filesystem::create_directories(_dir / sub);
            std::filesystem::permissions(_dir / sub, std::filesystem::perms::owner_all);
            g_setenv(var, (_dir / sub).c_str(), TRUE);
        }
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

private:
    std::filesystem::path _dir;
};

// GLib caches the XDG folders on first use, and GTK's set-up uses them: it must come after the
// private home.
class Toolkit : public testing::Environment {
public:
    void SetUp() override { quelvaris::testing::startToolkit(); }
};

} // namespace

int main(int argc, char** argv) {
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    g_setenv("GTK_IM_MODULE", "none", TRUE);
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    // GTK's test backend keeps the accessible names and states for the tests to read, without a
    // bus.
    g_setenv("GTK_A11Y", "test", TRUE);
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", TRUE);
    testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (!listing) {
        g_log_set_always_fatal(GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
        testing::AddGlobalTestEnvironment(new PrivateHome);
        testing::AddGlobalTestEnvironment(new Toolkit);
    }
    return RUN_ALL_TESTS();
}

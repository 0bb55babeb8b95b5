/*
 * Checks which language idiomaInicial returns at start-up. A stored selected_language preference
 * comes first, even one the table does not know, and otherwise the value follows the system
 * locale.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "main.h"
#include "plugins/preferences_store.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;

namespace {

class StartLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        // Deleting the default preferences directory gives each test an empty store, so no
        // language stored by an earlier run leaks in.
        std::filesystem::remove_all(JsonPreferencesStore::defaultPath().parent_path());
        registry.preferences = std::make_unique<JsonPreferencesStore>();
        setPlugins(&registry);
    }
    void TearDown() override { setPlugins(nullptr); }

    static void setSystemLocale(const char* locale) {
        // The variables that override LANG for messages are cleared, so LANG alone decides.
        g_unsetenv("LANGUAGE");
        g_unsetenv("LC_ALL");
        g_unsetenv("LC_MESSAGES");
        g_setenv("LANG", locale, TRUE);
    }

    Plugins registry;
};

} // namespace

TEST_F(StartLanguage, StoredLanguageWinsOverTheSystems) {
    setSystemLocale("it_IT.UTF-8");
    EXPECT_EQ(runTask(idiomaInicial()), "it");
    runTask(registry.preferences->setString("selected_language", "en"));
    EXPECT_EQ(runTask(idiomaInicial()), "en");
    // A stored code outside the table is passed on unchanged.
    runTask(registry.preferences->setString("selected_language", "fr"));
    EXPECT_EQ(runTask(idiomaInicial()), "fr");
    setSystemLocale("de_DE.UTF-8");
    runTask(registry.preferences->remove("selected_language"));
    // With nothing stored and a German locale, the result is es.
    EXPECT_EQ(runTask(idiomaInicial()), "es");
}

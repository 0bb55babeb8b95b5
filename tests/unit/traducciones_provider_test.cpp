/*
 * Covers the language provider: choosing the system language from locale variables, switching
 * language with listener notification and persistence under selected_language, and falling back to
 * Spanish texts. Before each case the fixture deletes the default preferences folder and installs
 * a fresh JsonPreferencesStore as the global plugin. stored() opens a separate store on the same
 * default path to read what reached the file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "plugins/preferences_store.h"
#include "providers/traducciones_provider.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;

namespace {

// The system locale as the environment gives it.
void setSystemLocale(const char* locale) {
    // Clears the variables consulted before LANG, so that LANG alone decides.
    g_unsetenv("LANGUAGE");
    g_unsetenv("LC_ALL");
    g_unsetenv("LC_MESSAGES");
    g_setenv("LANG", locale, TRUE);
}

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        // Removing the folder first means no case sees a language stored by an earlier one.
        std::filesystem::remove_all(JsonPreferencesStore::defaultPath().parent_path());
        registry.preferences = std::make_unique<JsonPreferencesStore>();
        setPlugins(&registry);
    }
    void TearDown() override { setPlugins(nullptr); }

    std::optional<std::string> stored() {
        // A new store on the default path reads the file as the provider's writes left it.
        return runTask(JsonPreferencesStore().getString("selected_language"));
    }

    Plugins registry;
};

} // namespace

TEST_F(Language, SystemLanguageIsTheLocalesLanguageWhenSupportedElseSpanish) {
    // Region, encoding and modifier parts are ignored and case does not matter, as with "EN";
    // unsupported languages and C map to es.
    const std::pair<const char*, const char*> cases[] = {
        {"it_IT.UTF-8", "it"}, {"EN", "en"},    {"en_GB", "en"}, {"es_MX.UTF-8", "es"},
        {"de_DE.UTF-8", "es"}, {"pt_BR", "es"}, {"fr_FR", "es"}, {"C", "es"},
        {"it@euro", "it"},     {"en-US", "en"},
    };
    for (auto [locale, expected] : cases) {
        setSystemLocale(locale);
        EXPECT_EQ(TraduccionesProvider::idiomaDelSistema(), expected) << locale;
    }
    // LANGUAGE comes before LANG, as GLib reads them.
    setSystemLocale("de_DE");
    g_setenv("LANGUAGE", "it", TRUE);
    EXPECT_EQ(TraduccionesProvider::idiomaDelSistema(), "it");
}

TEST_F(Language, UnsupportedCodeChangesNothingAndStoresNothing) {
    // An unsupported code leaves the language, the listeners and the stored value untouched.
    TraduccionesProvider provider("en");
    int notified = 0;
    provider.addListener([&] { ++notified; });
    runTask(provider.setIdioma("fr"));
    EXPECT_EQ(provider.idioma(), "en");
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(Language, SettingTheCurrentCodeNotifiesBeforeWritingAndWritesAgain) {
    runTask(registry.preferences->setString("selected_language", "it"));
    TraduccionesProvider provider("it");
    std::vector<std::optional<std::string>> storedWhenNotified;
    // Records what is stored at the moment each notification fires.
    provider.addListener([&] { storedWhenNotified.push_back(stored()); });
    runTask(provider.setIdioma("en"));
    EXPECT_EQ(stored(), "en");
    runTask(registry.preferences->remove("selected_language"));
    runTask(provider.setIdioma("en"));
    EXPECT_EQ(provider.idioma(), "en");
    // The first notification saw the old stored value and the second saw none, so notifying comes
    // before writing; setting the current code still notifies and writes again.
    EXPECT_EQ(storedWhenNotified, (std::vector<std::optional<std::string>>{"it", std::nullopt}));
    EXPECT_EQ(stored(), "en");
}

TEST_F(Language, TranslationsFallBackToSpanishAndMissingKeysAreEmpty) {
    // fr has no table, so texts come from Spanish, and an unknown key gives an empty string.
    TraduccionesProvider provider("fr");
    EXPECT_EQ(texto(provider.translations(), "bienvenida_empezar"), "Empezar");
    EXPECT_EQ(texto(provider.translations(), "no_such_key"), "");
    runTask(provider.setIdioma("it"));
    EXPECT_EQ(texto(provider.translations(), "bienvenida_empezar"), "Iniziamo");
}

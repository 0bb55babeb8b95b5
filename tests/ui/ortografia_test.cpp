/*
 * Checks that the default web context has spell checking on and that its language list tracks the
 * app's language. Once the desktop screen is shown, the list holds es_ES, and each setIdioma call
 * switches it to that language's single dictionary.
 */
#include <gtest/gtest.h>

#include "engine/web_fixture.h"
#include "screens/desktop_webview_screen.h"

using namespace quelvaris;
using namespace quelvaris::testing;

namespace {

// Copies the engine's null-terminated language list; a null list gives an empty vector.
std::vector<std::string> idiomasOrtografia() {
    std::vector<std::string> out;
    auto* idiomas =
        webkit_web_context_get_spell_checking_languages(webkit_web_context_get_default());
    for (auto* i = idiomas; i && *i; ++i)
        out.push_back(*i);
    return out;
}

using OrtografiaTest = WebFixture;

// The engine keeps only languages whose dictionary it could load: this also shows that the
// dictionaries the package depends on are installed.
TEST_F(OrtografiaTest, TextFieldsAreCheckedInTheLanguageInUseAndFollowItsChanges) {
    runTask(registry.preferences->setBool("welcome_shown", true));
    auto* pantalla = Gtk::make_managed<DesktopWebviewScreen>(scope);
    mostrar(*pantalla);
    EXPECT_TRUE(webkit_web_context_get_spell_checking_enabled(webkit_web_context_get_default()));
    EXPECT_EQ(idiomasOrtografia(), std::vector<std::string>{"es_ES"});
    for (auto [idioma, diccionario] :
         {std::pair{"it", "it_IT"}, {"en", "en_US"}, {"es", "es_ES"}}) {
        runTask(scope.read<TraduccionesProvider>().setIdioma(idioma));
        EXPECT_EQ(idiomasOrtografia(), std::vector<std::string>{diccionario}) << idioma;
    }
}

} // namespace

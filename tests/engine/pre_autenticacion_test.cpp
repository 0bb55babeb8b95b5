#include <gtest/gtest.h>

#include <optional>

#include "engine/web_fixture.h"
#include "screens/pre_autenticacion.h"

using namespace quelvaris;
using namespace quelvaris::testing;

namespace {

class PreAutenticacionTest : public WebFixture {
protected:
    // The cookies the session would send to the editor.
    GList* cookiesDelEditor() {
        auto* cookies = webkit_network_session_get_cookie_manager(sesionWeb());
        GList* lista = nullptr;
        bool hecho = false;
        struct Estado {
            WebKitCookieManager* cookies;
            GList** lista;
            bool* hecho;
        } estado{cookies, &lista, &hecho};
        webkit_cookie_manager_get_cookies(
            cookies, docs("/").c_str(), nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
                auto* e = static_cast<Estado*>(data);
                *e->lista = webkit_cookie_manager_get_cookies_finish(e->cookies, result, nullptr);
                *e->hecho = true;
            },
            &estado);
        EXPECT_TRUE(runUntil([&] { return hecho; }));
        return lista;
    }

    std::optional<std::string> tokenGuardado() {
        GList* lista = cookiesDelEditor();
        std::optional<std::string> valor;
        for (GList* l = lista; l; l = l->next) {
            auto* c = static_cast<SoupCookie*>(l->data);
            if (std::string(soup_cookie_get_name(c)) == "auth_token") {
                valor = soup_cookie_get_value(c);
                EXPECT_STREQ(soup_cookie_get_domain(c), "docs.quelvaris.localhost");
                EXPECT_STREQ(soup_cookie_get_path(c), "/");
                EXPECT_TRUE(soup_cookie_get_secure(c));
                EXPECT_TRUE(soup_cookie_get_http_only(c));
                EXPECT_EQ(soup_cookie_get_expires(c), nullptr);
            }
        }
        g_list_free_full(lista, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        return valor;
    }
};

TEST_F(PreAutenticacionTest, SignInAddressesBecomeACookieAndTheAddressToOpen) {
    const std::string otroDelDominio = "https://" + server.hostPort("portal");
    struct Caso {
        std::string pedida;
        std::string mostrada;
        std::optional<std::string> token;
    } casos[] = {
        {docs("/auth/token?token=abc"), docs("/"), "abc"},
        {docs("/auth/token?token=abc&redirect=%2Fdoc%2F7%3Fv%3D2"), docs("/doc/7?v=2"), "abc"},
        {docs("/auth/token?redirect=editar/9&token=t2"), docs("/auth/editar/9"), "t2"},
        {docs("/auth/token?token=abc&redirect=https%3A%2F%2Fotro.example.org%2Fz"),
         "https://otro.example.org/z", "abc"},
        // A redirect that is empty or blank, leads back to the sign-in address or does not resolve
        // would load the token as the page's address: the editor's root opens instead.
        {docs("/auth/token?token=abc&redirect="), docs("/"), "abc"},
        {docs("/auth/token?token=abc&redirect=+"), docs("/"), "abc"},
        {docs("/auth/token?token=abc&redirect=%3Ftoken%3Dabc"), docs("/"), "abc"},
        {docs("/auth/token?token=abc&redirect=http%3A%2F%2Fh%3Apuerto%2F"), docs("/"), "abc"},
        // Resolutions that GLib cannot write out.
        {docs("/auth/token?token=abc&redirect=%2F%2Fc%3A%3Bu"), docs("/"), "abc"},
        {docs("/auth/token?token=abc&redirect=x%3Ay%2F..%2F%2Fp"), docs("/"), "abc"},
        {"https://DOCS.Quelvaris.LOCALHOST:" + std::to_string(server.port()) +
             "/auth/token?token=Mayus",
         "https://DOCS.Quelvaris.LOCALHOST:" + std::to_string(server.port()) + "/", "Mayus"},
        {docs("/auth/token?token=a%2Bb%26c%3D"), docs("/"), "a+b&c="},
        // The query is read as the page reads it: an escape that does not decode, or does not
        // decode to UTF-8, stays in its own parameter and loses neither the token nor the redirect.
        {docs("/auth/token?x=%zz&token=abc&y=%FF%C3&redirect=%2Fd%2F1"), docs("/d/1"), "abc"},
        {docs("/auth/token?token=abc&redirect=%2Fd%zz"), docs("/d%zz"), "abc"},
        {docs("/auth/token?token=abc&redirect=%2Fd%E2%82"), docs("/d%EF%BF%BD"), "abc"},
        {docs("/auth/token?token=uno&token=dos"), docs("/"), "uno"},
        // A redirect that no window may open opens the editor's root.
        {docs("/auth/token?token=abc&redirect=data%3Atext%2Fhtml%2C%3Cb%3Ex"), docs("/"), "abc"},
        {docs("/auth/token?token=abc&redirect=javascript%3Aalert(1)"), docs("/"), "abc"},
        // A token that is no plain cookie value would end the cookie early or add to it: no cookie,
        // and the address is shown unchanged, as when the cookie store fails.
        {docs("/auth/token?token=a%3B+Domain%3Dquelvaris.localhost"),
         docs("/auth/token?token=a%3B+Domain%3Dquelvaris.localhost"), std::nullopt},
        {docs("/auth/token?token=a+b"), docs("/auth/token?token=a+b"), std::nullopt},
        {docs("/auth/token?token=a%2Cb"), docs("/auth/token?token=a%2Cb"), std::nullopt},
        {docs("/auth/token?token=%22a%22"), docs("/auth/token?token=%22a%22"), std::nullopt},
        {docs("/auth/token?token=a%5Cb"), docs("/auth/token?token=a%5Cb"), std::nullopt},
        {docs("/auth/token?token=a%0Ab"), docs("/auth/token?token=a%0Ab"), std::nullopt},
        {docs("/auth/token?token=%C3%B1"), docs("/auth/token?token=%C3%B1"), std::nullopt},
        // The path as written: an escaped letter is another path.
        {docs("/auth/%74oken?token=abc"), docs("/auth/%74oken?token=abc"), std::nullopt},
        {docs("/auth/token?token=abc&redirect=%2Fauth%2F%2574oken%3Ftoken%3Dabc"), docs("/"),
         "abc"},
        {docs("/auth/token/?token=abc"), docs("/auth/token/?token=abc"), std::nullopt},
        {otroDelDominio + "/auth/token?token=abc", otroDelDominio + "/auth/token?token=abc",
         std::nullopt},
        {docs("/auth/token?token="), docs("/auth/token?token="), std::nullopt},
        {docs("/auth/token?redirect=/x"), docs("/auth/token?redirect=/x"), std::nullopt},
        {docs("/doc/1"), docs("/doc/1"), std::nullopt},
        {"no es una dirección", "no es una dirección", std::nullopt},
    };
    for (auto& caso : casos) {
        SCOPED_TRACE(caso.pedida);
        setSesionWeb(adopt(webkit_network_session_new_ephemeral()));
        EXPECT_EQ(runTask(_preAutenticarEditor(caso.pedida)), caso.mostrada);
        EXPECT_EQ(tokenGuardado(), caso.token);
    }
}

TEST_F(PreAutenticacionTest, ANewTokenReplacesTheEarlierCookie) {
    runTask(_preAutenticarEditor(docs("/auth/token?token=uno")));
    runTask(_preAutenticarEditor(docs("/auth/token?token=dos")));
    EXPECT_EQ(tokenGuardado(), "dos");
}

} // namespace

/*
 * Checks hostPropio, which says whether an address belongs to the portal or editor host. Also
 * checks clavePermiso, which builds a stored permission key from a host and a permission kind.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/hosts.h"
#include "core/permisos_web.h"

using namespace quelvaris;

namespace {

class PermisosWebTest : public ::testing::Test {
protected:
    // The hosts are a shared global, so the fixture saves them, sets test values, and restores
    // them after each test.
    PermisosWebTest() : _antes(hosts()) {
        hosts().portal = "portal.quelvaris.com";
        hosts().editor = "docs.quelvaris.com:8443";
    }
    ~PermisosWebTest() override { hosts() = _antes; }

private:
    Hosts _antes;
};

// Only https counts, and the host is compared without case and returned in lower case. Port 443
// matches an unwritten port, while the editor needs its :8443, and a host that appears in a query
// or userinfo does not count.
TEST_F(PermisosWebTest, OnlyHttpsAddressesOfThePortalAndTheEditorAreOurs) {
    struct Caso {
        const char* url;
        std::optional<std::string> host;
    } casos[] = {
        {"https://portal.quelvaris.com/es/login", "portal.quelvaris.com"},
        {"https://PORTAL.Quelvaris.com:443/x", "portal.quelvaris.com"},
        {"https://docs.quelvaris.com:8443/doc/1", "docs.quelvaris.com:8443"},
        {"https://docs.quelvaris.com/doc/1", std::nullopt},
        {"http://portal.quelvaris.com/es/login", std::nullopt},
        {"https://portal.quelvaris.com:444/", std::nullopt},
        {"https://otro.quelvaris.com/", std::nullopt},
        {"https://portal.quelvaris.com.evil.example/", std::nullopt},
        {"https://evil.example/?https://portal.quelvaris.com/", std::nullopt},
        {"https://portal.quelvaris.com@evil.example/", std::nullopt},
        {"about:blank", std::nullopt},
        {"", std::nullopt},
    };
    for (auto& caso : casos)
        EXPECT_EQ(hostPropio(caso.url), caso.host) << caso.url;
}

TEST_F(PermisosWebTest, EveryHostAndKindHasAKeyOfItsOwn) {
    const char* hostsDePrueba[] = {"portal.quelvaris.com", "docs.quelvaris.com:8443",
                                   "docs.quelvaris.com", "camera:portal.quelvaris.com"};
    const Permiso permisos[] = {Permiso::notificaciones, Permiso::camara, Permiso::microfono,
                                Permiso::ubicacion};
    std::set<std::string> claves;
    for (auto* host : hostsDePrueba)
        for (auto permiso : permisos)
            claves.insert(clavePermiso(host, permiso));
    // Four hosts times four kinds give 16 distinct keys, even for the host that starts with
    // "camera:".
    EXPECT_EQ(claves.size(), std::size(hostsDePrueba) * std::size(permisos));
    EXPECT_EQ(clavePermiso("docs.quelvaris.com:8443", Permiso::microfono),
              "web_permission:microphone:docs.quelvaris.com:8443");
}

} // namespace

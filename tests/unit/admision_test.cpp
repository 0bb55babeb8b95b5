/*
 * Checks two admission rules, each read against a set of Hosts: which page origins may use the
 * bridge, and which addresses may open in a new window. Each row of a table pairs an input with
 * the expected answer. The row's text is streamed into the failure message, so a failing row names
 * itself.
 */
#include <gtest/gtest.h>

#include "readers/admision.h"

using namespace quelvaris;

namespace {

// Host comparison ignores case: the second host is written with capitals, yet the lower-case docs
// origin is admitted, and so is an upper-case portal origin.
const Hosts hosts{"portal.quelvaris.localhost:8443", "Docs.Quelvaris.localhost:8443",
                  "quelvaris.localhost"};
// These hosts write port 443 on one and leave it out on another, to show that the https default
// port counts as the same origin either way.
const Hosts puertoPorDefecto{"portal.example:443", "docs.example", "example"};

TEST(Admision, OnlyThePortalAndEditorOriginsMayUseTheBridge) {
    struct Caso {
        const char* origen;
        bool admitido;
    } casos[] = {
        {"https://portal.quelvaris.localhost:8443", true},
        {"https://docs.quelvaris.localhost:8443", true},
        {"https://PORTAL.quelvaris.localhost:8443", true},
        // Another port, host, scheme or a longer host is another origin.
        {"https://portal.quelvaris.localhost:8444", false},
        {"https://portal.quelvaris.localhost", false},
        {"https://mapas.quelvaris.localhost:8443", false},
        {"https://portal.quelvaris.localhost.evil.example:8443", false},
        {"http://portal.quelvaris.localhost:8443", false},
        {"wss://portal.quelvaris.localhost:8443", false},
        // A sandboxed frame's opaque origin, and texts that are no origin.
        {"null", false},
        {"", false},
        {"https://portal.quelvaris.localhost:8443/", false},
        {"https://portal.quelvaris.localhost:8443/es/login", false},
        {"https://x@portal.quelvaris.localhost:8443", false},
        {"https://portal.quelvaris.localhost:8443?a", false},
    };
    for (auto& caso : casos)
        EXPECT_EQ(origenAdmitido(caso.origen, hosts), caso.admitido) << caso.origen;

    // The default port is the same origin whether or not it is written.
    EXPECT_TRUE(origenAdmitido("https://portal.example", puertoPorDefecto));
    // docs.example has no written port, so it matches :443 but not :8443.
    EXPECT_TRUE(origenAdmitido("https://docs.example:443", puertoPorDefecto));
    EXPECT_FALSE(origenAdmitido("https://docs.example:8443", puertoPorDefecto));
}

// Any http or https address may open, whatever the case of its scheme. A blob is admitted only
// when its inner origin is exactly the portal's, so the editor's blobs, another port and opaque
// blob origins are refused. Every other scheme and any relative address is refused too.
TEST(Admision, WindowsOpenWebAddressesAndThePortalsOwnBlobs) {
    struct Caso {
        const char* url;
        bool admitida;
    } casos[] = {
        {"https://otro.example.org/a?b#c", true},
        {"http://otro.example.org/", true},
        {"HTTPS://docs.quelvaris.localhost:8443/auth/token?token=t", true},
        {"blob:https://portal.quelvaris.localhost:8443/0b6f-44", true},
        {"blob:https://docs.quelvaris.localhost:8443/0b6f-44", false},
        {"blob:https://portal.quelvaris.localhost:9999/0b6f-44", false},
        {"blob:https://mapas.example/0b6f-44", false},
        {"blob:null/0b6f-44", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        {"ftp://otro.example.org/", false},
        {"mailto:a@b.example", false},
        {"/relativa", false},
        {"", false},
    };
    for (auto& caso : casos)
        EXPECT_EQ(ventanaAdmitida(caso.url, hosts), caso.admitida) << caso.url;
}

} // namespace

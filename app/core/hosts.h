#pragma once
#include <string>

namespace quelvaris {

// The three fixed host settings. They start as the build-time values; tests point them at their own
// loopback servers.
struct Hosts {
    std::string portal; // host[:port], served over HTTPS
    std::string editor; // host[:port], served over HTTPS
    std::string domain; // the registrable domain both lie under

    std::string portalOrigin() const { return "https://" + portal; }
    std::string editorOrigin() const { return "https://" + editor; }
};

Hosts& hosts();

} // namespace quelvaris

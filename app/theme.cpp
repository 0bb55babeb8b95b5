#include "theme.h"

#include <cstdio>

namespace quelvaris {

AppTheme AppTheme::lightTheme() { return {false, 0xFFF8FAFC}; }
AppTheme AppTheme::darkTheme() { return {true, 0xFF0F172A}; }

std::string cssColor(std::uint32_t argb) {
    char buf[48];
    unsigned a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (a == 0xFF)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
    else
        std::snprintf(buf, sizeof buf, "rgba(%u,%u,%u,%.3g)", r, g, b, a / 255.0);
    return buf;
}

std::string renderCss(const AppTheme& theme) {
    return ".pagina { background-color: " + cssColor(theme.pageBackground) + "; }\n";
}

} // namespace quelvaris

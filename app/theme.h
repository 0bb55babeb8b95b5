#pragma once
#include <cstdint>
#include <string>

namespace quelvaris {

// The app's two looks. Each read builds a new complete theme from the constants.
struct AppTheme {
    bool dark;
    std::uint32_t pageBackground; // ARGB

    static AppTheme lightTheme();
    static AppTheme darkTheme();
};

// The theme as a GTK style sheet for the whole display.
std::string renderCss(const AppTheme& theme);

// "#RRGGBB" or "rgba(r,g,b,a)" for an ARGB colour.
std::string cssColor(std::uint32_t argb);

} // namespace quelvaris

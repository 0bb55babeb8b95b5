/*
 * Checks the CSS the theme produces. The screens' stylesheet in the resource bundle must use only
 * named colours that both the light and dark renderings define. The filled button rule may differ
 * between themes only by the light theme's text style. Fixed colours, the font and the notice bar
 * are checked, as is how cssColor formats ARGB values.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include <gio/gio.h>

#include "core/errors.h"
#include "core/gobject.h"
#include "theme.h"

using namespace quelvaris;

namespace {

// Reads the stylesheet from the compiled-in resources, with check reporting a missing one. The
// string is built from the pointer and the length rather than from a terminator.
std::string screensSheet() {
    GError* error = nullptr;
    GBytesPtr bytes(g_resources_lookup_data("/com/quelvaris/App/estilo.css",
                                            G_RESOURCE_LOOKUP_FLAGS_NONE, &error));
    check(error);
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return {data, size};
}

// The rule for a selector, as the theme renders it.
std::string ruleFor(const std::string& css, const std::string& selector) {
    // Prefixing a newline anchors the selector at a line start, so a longer selector that ends in
    // the same text is not matched. The result is the rule's whole line, up to the next newline,
    // or empty when the selector is absent.
    auto at = css.find("\n" + selector + " {");
    if (at == std::string::npos)
        return "";
    return css.substr(at + 1, css.find('\n', at + 1) - at - 1);
}

} // namespace

TEST(Theme, EveryColourOfTheScreensSheetIsANamedColourOfBothThemes) {
    const auto sheet = screensSheet();
    // A hex literal, an rgb() or rgba() call, or a white or black keyword would be a colour of the
    // sheet's own rather than a theme name.
    EXPECT_FALSE(
        std::regex_search(sheet, std::regex(R"(#[0-9A-Fa-f]{3,8}\b|rgba?\(|\b(white|black)\b)")))
        << "a colour of its own in the screens' sheet";
    std::set<std::string> names;
    const std::regex named(R"(@([a-z_]+))");
    // Collects each @name reference. Every one of them must then appear as an @define-color in
    // both rendered themes.
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), named);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    ASSERT_FALSE(names.empty());
    for (const auto& css : {renderCss(AppTheme::lightTheme()), renderCss(AppTheme::darkTheme())})
        for (const auto& name : names)
            EXPECT_NE(css.find("@define-color " + name + " "), std::string::npos) << name;
}

TEST(Theme, FilledButtonDiffersOnlyInItsLightTextStyle) {
    auto light = ruleFor(renderCss(AppTheme::lightTheme()), "button.suggested-action");
    auto dark = ruleFor(renderCss(AppTheme::darkTheme()), "button.suggested-action");
    ASSERT_FALSE(dark.empty());
    // The dark rule with its final brace removed, plus the two font declarations and a closing
    // brace, must equal the light rule exactly.
    EXPECT_EQ(light, dark.substr(0, dark.size() - 1) + "font-size: 16px; font-weight: 600; }");
}

TEST(Theme, CssCarriesThePageColourFontAndTheLightNoticeBar) {
    auto light = renderCss(AppTheme::lightTheme()), dark = renderCss(AppTheme::darkTheme());
    EXPECT_NE(light.find("@define-color window_bg_color #F8FAFC;"), std::string::npos);
    EXPECT_NE(dark.find("@define-color window_bg_color #0F172A;"), std::string::npos);
    for (const auto& css : {light, dark})
        EXPECT_NE(css.find("font-family: \"SF Pro Display\""), std::string::npos);
    EXPECT_NE(light.find("toast { background-color: rgba(0,0,0,0.867); color: #FFFFFF; "
                         "border-radius: 12px; }"),
              std::string::npos);
    EXPECT_EQ(dark.find("toast"), std::string::npos)
        << "the dark notice bar keeps its default look";
    EXPECT_NE(dark.find("@define-color error_fg_color #000000;"), std::string::npos);
}

TEST(Theme, CssColoursAreOpaqueHexOrRgba) {
    // Fully opaque ARGB becomes #RRGGBB. Any other value prints as rgba with alpha/255 to three
    // places: 0x21 is 33, and 33/255 ≈ 0.129. Zero alpha prints as 0.
    EXPECT_EQ(cssColor(0xFF2563EB), "#2563EB");
    EXPECT_EQ(cssColor(0x00000000), "rgba(0,0,0,0)");
    EXPECT_EQ(cssColor(0x21000000), "rgba(0,0,0,0.129)");
}

#include <gtest/gtest.h>

#include "theme.h"

using namespace quelvaris;

TEST(Theme, ColoursThatDifferBetweenTheLooks) {
    auto light = AppTheme::lightTheme(), dark = AppTheme::darkTheme();
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    EXPECT_EQ(light.colors.onError, 0xFFFFFFFFu);
    EXPECT_EQ(dark.colors.onError, 0xFF000000u);
    EXPECT_EQ(light.colors.onSurface, 0xDD000000u);
    EXPECT_EQ(dark.colors.surface, 0xFF1E293Bu);
    EXPECT_EQ(light.pageBackground, 0xFFF8FAFCu);
    EXPECT_EQ(dark.pageBackground, 0xFF0F172Au);
    EXPECT_EQ(light.colors.primary, dark.colors.primary);
    EXPECT_EQ(light.fontFamily, "SF Pro Display");
    EXPECT_EQ(dark.fontFamily, "SF Pro Display");
}

TEST(Theme, FilledButtonDiffersOnlyInItsLightTextStyle) {
    auto light = AppTheme::lightTheme().filledButton, dark = AppTheme::darkTheme().filledButton;
    ASSERT_TRUE(light.textStyle);
    EXPECT_EQ(light.textStyle->size, 16);
    EXPECT_EQ(light.textStyle->weight, 600);
    EXPECT_FALSE(dark.textStyle);
    EXPECT_EQ(light.background, dark.background);
    EXPECT_EQ(light.padding.h, dark.padding.h);
    EXPECT_EQ(light.padding.v, dark.padding.v);
    EXPECT_EQ(light.radius, dark.radius);
}

TEST(Theme, CssCarriesThePageColourFontAndTheLightNoticeBar) {
    auto light = renderCss(AppTheme::lightTheme()), dark = renderCss(AppTheme::darkTheme());
    EXPECT_NE(light.find(".pagina { background-color: #F8FAFC; }"), std::string::npos);
    EXPECT_NE(dark.find(".pagina { background-color: #0F172A; }"), std::string::npos);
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
    EXPECT_EQ(cssColor(0xFF2563EB), "#2563EB");
    EXPECT_EQ(cssColor(0x00000000), "rgba(0,0,0,0)");
    EXPECT_EQ(cssColor(0x21000000), "rgba(0,0,0,0.129)");
}

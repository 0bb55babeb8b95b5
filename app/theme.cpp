/*
 * Builds the app's light and dark themes from fixed ARGB constants and turns a theme into a GTK
 * style sheet. The two factories fill AppTheme with designated initializers. renderCss emits
 * @define-color lines for libadwaita's named colours and the screens' own colours, then a window
 * font rule and rules for buttons and toasts. Small helpers turn numbers, padding, fonts and
 * buttons into CSS text, and cssColor chooses hex or rgba by alpha. themeTransitionCss is a
 * separate rule, used only during a switch.
 */
#include "theme.h"

#include <cstdio>

namespace quelvaris {

namespace {

constexpr Argb kPrimary = 0xFF2563EB;
constexpr Argb kWhite = 0xFFFFFFFF;
// Alpha is the top byte: 0xDD is 221/255, about 0.867.
constexpr Argb kBlack87 = 0xDD000000;
// Alpha zero, so cssColor writes it as "rgba(0,0,0,0)".
constexpr Argb kTransparent = 0x00000000;
constexpr Argb kSlate800 = 0xFF1E293B;
// The light card's shadow is black at 13 %; the dark one darker, since it falls on a dark page.
constexpr Argb kLightShadow = 0x21000000;
// 0x52 is 82/255, written by cssColor as "rgba(0,0,0,0.322)".
constexpr Argb kDarkShadow = 0x52000000;
// Primary at 12 % (light) and 20 % (dark): faint enough for primary icons and labels drawn on it.
constexpr Argb kLightTint = 0x1F2563EB;
// 0x33 is 51/255, so this becomes "rgba(37,99,235,0.2)".
constexpr Argb kDarkTint = 0x332563EB;
// The welcome logo's gradient, lighter to darker than the primary colour.
constexpr Argb kLogoStart = 0xFF3B82F6;
constexpr Argb kLogoEnd = 0xFF1D4ED8;

// Only the first entry of the window's font-family list; renderCss appends the fallbacks.
const std::string kFont = "SF Pro Display";

// Both themes share this scale; an empty field keeps the toolkit's default, and renderCss writes
// none of it.
TextTheme textTheme() {
    return {
        .displayLarge = {32, 700, -0.5, {}},
        .displayMedium = {28, 700, -0.5, {}},
        .displaySmall = {24, 600, {}, {}},
        .headlineMedium = {20, 600, {}, {}},
        .titleLarge = {18, 600, {}, {}},
        .titleMedium = {16, 600, {}, {}},
        .bodyLarge = {16, {}, {}, {}},
        .bodyMedium = {14, {}, {}, {}},
        .labelLarge = {14, 600, {}, {}},
    };
}

// Primary fill, white text, no outline, elevation 0 (which makes button() write "box-shadow:
// none"), 28 by 18 padding and radius 12; the themes differ only in the text style.
ButtonTheme filledButtonTheme(std::optional<TextStyle> text) {
    return {kPrimary, kWhite, {}, 0, {28, 18}, 12, std::move(text)};
}

// %g drops trailing zeros (28 gives "28", -0.5 gives "-0.5") but keeps six significant digits,
// switching to exponent form beyond them.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string px(double v) {
    return num(v) + "px";
}

// Padding in CSS order: top and bottom first.
std::string padding(Spacing s) {
    // Spacing{28, 18} gives "18px 28px".
    return px(s.v) + " " + px(s.h);
}

// Each field that is set adds one declaration ending in "; "; a style with none set gives an empty
// string.
std::string font(const TextStyle& style) {
    std::string css;
    if (style.size)
        css += "font-size: " + px(*style.size) + "; ";
    if (style.weight)
        css += "font-weight: " + std::to_string(*style.weight) + "; ";
    if (style.letterSpacing)
        css += "letter-spacing: " + px(*style.letterSpacing) + "; ";
    if (style.color)
        css += "color: " + cssColor(*style.color) + "; ";
    return css;
}

// Callers' bodies end in "; ", so rule("toast", "color: #FFFFFF; ") gives "toast { color: #FFFFFF;
// }\n".
std::string rule(const std::string& selector, const std::string& body) {
    return selector + " { " + body + "}\n";
}

// Colour, padding and background are always written, an empty background as transparent; outline,
// radius and text only when set.
std::string button(const std::string& selector, const ButtonTheme& b) {
    std::string css =
        "color: " + cssColor(b.foreground) + "; padding: " + padding(b.padding) + "; ";
    css += "background-color: " + cssColor(b.background.value_or(kTransparent)) + "; ";
    if (b.outline)
        css += "border: " + px(b.outline->width) + " solid " + cssColor(b.outline->color) + "; ";
    // Only an elevation of exactly 0 removes the shadow; an empty or non-zero elevation writes
    // nothing.
    if (b.elevation == 0)
        css += "box-shadow: none; ";
    if (b.radius)
        css += "border-radius: " + px(*b.radius) + "; ";
    if (b.textStyle)
        css += font(*b.textStyle);
    return rule(selector, css);
}

} // namespace

// The colour list is positional in ColorScheme's field order, so surface is 0xFFF1F5F9 and
// background is white here. Every optional member is set in this theme.
AppTheme AppTheme::lightTheme() {
    return {
        .dark = false,
        .fontFamily = kFont,
        .colors = {kPrimary, kWhite, 0xFF10B981, kWhite, 0xFF8B5CF6, 0xFFEF4444, kWhite, 0xFFF1F5F9,
                   kBlack87, kWhite, 0xFF000000},
        .pageBackground = 0xFFF8FAFC,
        .text = textTheme(),
        .appBar = {kTransparent, kBlack87, 0, true, TextStyle{18, 600, {}, kBlack87}, kBlack87},
        .card = {kWhite, kLightShadow, 0, {16, 8}, 16},
        .input = {0xFFF1F5F9,
                  {20, 18},
                  false,
                  true,
                  0xFF9E9E9E,
                  12,
                  {0xFFE0E0E0, 1},
                  {kPrimary, 2},
                  BorderLine{0xFFEF4444, 1}},
        .filledButton = filledButtonTheme(TextStyle{16, 600, {}, {}}),
        .outlinedButton = ButtonTheme{{},
                                      kPrimary,
                                      BorderLine{kPrimary, 1.5},
                                      {},
                                      {28, 18},
                                      12,
                                      TextStyle{16, 600, {}, {}}},
        .textButton = ButtonTheme{{}, kPrimary, {}, {}, {16, 12}, {}, TextStyle{{}, 600, {}, {}}},
        .navigationBar = {80,
                          kWhite,
                          0,
                          kLightTint,
                          {kPrimary, 12, 600},
                          {0xFF757575, 12, 500},
                          {kPrimary, 24, 0},
                          {0xFF757575, 24, 0}},
        .fab = {kPrimary, kWhite, 4, 16},
        .chip = ChipTheme{0xFFF1F5F9, kLightTint, false, 8, {14, 500, {}, {}}},
        .divider = DividerTheme{0xFFEEEEEE, 1, 1},
        .snackBar = SnackBarTheme{kBlack87, kWhite, 12, true},
        .listRow = ListRowTheme{12, {20, 4}},
        .dialogRadius = 24,
        .bottomSheet = {kWhite, 24},
        .screens = {kSlate800, 0xFF64748B, 0x1F000000, 0xFFF5F5F5, kBlack87, kWhite, 0xFF000000,
                    kLogoStart, kLogoEnd},
    };
}

// The primary, secondary and error colours match the light theme. Outlined and text buttons, chip,
// divider, snack bar, list row and dialog radius stay empty, so renderCss writes no text-button or
// toast rule for this theme.
AppTheme AppTheme::darkTheme() {
    return {
        .dark = true,
        .fontFamily = kFont,
        .colors = {kPrimary, kWhite, 0xFF10B981, kWhite, 0xFF8B5CF6, 0xFFEF4444, 0xFF000000,
                   kSlate800, kWhite, 0xFF121212, kWhite},
        .pageBackground = 0xFF0F172A,
        .text = textTheme(),
        .appBar = {kTransparent, kWhite, 0, true, {}, {}},
        .card = {kSlate800, kDarkShadow, 0, {16, 8}, 16},
        .input = {kSlate800, {20, 18}, false, true, {}, 12, {0xFF424242, 1}, {kPrimary, 2}, {}},
        .filledButton = filledButtonTheme({}),
        .outlinedButton = {},
        .textButton = {},
        .navigationBar = {80,
                          kSlate800,
                          0,
                          kDarkTint,
                          {kPrimary, 12, 600},
                          {0xFF9E9E9E, 12, 500},
                          {kPrimary, 24, 0},
                          {0xFF9E9E9E, 24, 0}},
        .fab = {kPrimary, kWhite, 4, 16},
        .chip = {},
        .divider = {},
        .snackBar = {},
        .listRow = {},
        .dialogRadius = {},
        .bottomSheet = {kSlate800, 24},
        .screens = {kWhite, 0xFFBDBDBD, 0x3DFFFFFF, kSlate800, kWhite, 0xFF0F172A, 0xFF000000,
                    kLogoStart, kLogoEnd},
    };
}

// kPrimary gives "#2563EB". kLightShadow has alpha 33, and 33/255 to three significant digits
// gives "rgba(0,0,0,0.129)".
std::string cssColor(Argb argb) {
    char buf[48];
    // Argb is 32-bit unsigned, so the top byte needs no mask after the shift.
    unsigned a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (a == 0xFF)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
    else
        std::snprintf(buf, sizeof buf, "rgba(%u,%u,%u,%.3g)", r, g, b, a / 255.0);
    return buf;
}

// The selector covers the .raiz element and all of its descendants. Only the three colour
// properties animate, so sizes and layout still change at once.
std::string themeTransitionCss() {
    return rule(".raiz, .raiz *",
                "transition-property: background-color, color, border-color; "
                "transition-duration: 200ms; transition-timing-function: linear; ");
}

// One string holds the whole theme: definitions first, then the rules that use them. Loading it
// into a provider replaces whatever that provider held before.
std::string renderCss(const AppTheme& t) {
    const auto& c = t.colors;
    std::string css;
    // color("accent_color", kPrimary) appends "@define-color accent_color #2563EB;\n".
    auto color = [&](const char* name, Argb value) {
        css += std::string("@define-color ") + name + " " + cssColor(value) + ";\n";
    };
    // libadwaita's named colours: every widget of the toolkit draws from these.
    color("accent_color", c.primary);
    color("accent_bg_color", c.primary);
    color("accent_fg_color", c.onPrimary);
    color("destructive_color", c.error);
    color("destructive_bg_color", c.error);
    color("destructive_fg_color", c.onError);
    color("error_color", c.error);
    color("error_bg_color", c.error);
    color("error_fg_color", c.onError);
    // Success takes the scheme's secondary pair.
    color("success_color", c.secondary);
    color("success_bg_color", c.secondary);
    color("success_fg_color", c.onSecondary);
    // Windows take pageBackground while views take the scheme's background: #F8FAFC against white
    // in the light theme.
    color("window_bg_color", t.pageBackground);
    color("window_fg_color", c.onBackground);
    color("view_bg_color", c.background);
    color("view_fg_color", c.onBackground);
    color("card_bg_color", t.card.color);
    color("card_fg_color", c.onSurface);
    color("card_shade_color", t.card.shadow);
    color("dialog_bg_color", c.surface);
    color("dialog_fg_color", c.onSurface);
    color("popover_bg_color", c.surface);
    color("popover_fg_color", c.onSurface);
    // Only the header bar's foreground is defined; the app bar's transparent background is not
    // written.
    color("headerbar_fg_color", t.appBar.foreground);
    // The app's own screens (the style sheet in the app's resources).
    const auto& s = t.screens;
    // These names are what the resource sheet draws from, so renaming one here leaves its uses
    // undefined.
    color("texto_principal", s.text);
    color("texto_secundario", s.secondaryText);
    color("borde_suave", s.subtleBorder);
    color("barra_ventana", s.windowBar);
    color("texto_barra_ventana", s.windowBarText);
    color("fondo_ventana", s.windowBody);
    color("velo", s.scrim);
    color("logo_inicio", s.logoStart);
    color("logo_fin", s.logoEnd);

    // Fontconfig takes the first family of the list that is installed.
    css += rule("window", "font-family: \"" + t.fontFamily +
                              "\", \"Inter\", \"Cantarell\", \"Noto Sans\", \"DejaVu Sans\", "
                              "sans-serif; ");
    // The filled button is not optional, so every sheet has this rule; the text button and toast
    // rules follow only when the theme sets them.
    css += button("button.suggested-action", t.filledButton);
    if (t.textButton)
        css += button("button.flat.text-button", *t.textButton);
    // libadwaita's toasts already float above the bottom edge.
    if (t.snackBar)
        css += rule("toast", "background-color: " + cssColor(t.snackBar->background) +
                                 "; color: " + cssColor(t.snackBar->text) +
                                 "; border-radius: " + px(t.snackBar->radius) + "; ");
    return css;
}

} // namespace quelvaris

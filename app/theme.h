#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace quelvaris {

// Colours are ARGB. An empty optional means the toolkit's default for a theme of that brightness.
using Argb = std::uint32_t;

struct ColorScheme {
    Argb primary, onPrimary;
    Argb secondary, onSecondary;
    Argb tertiary;
    Argb error, onError;
    Argb surface, onSurface;
    Argb background, onBackground;
};

struct TextStyle {
    std::optional<double> size;
    std::optional<int> weight;
    std::optional<double> letterSpacing;
    std::optional<Argb> color;
};

// The styles of the type scale that the themes set; the others keep the toolkit's defaults.
struct TextTheme {
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineMedium;
    TextStyle titleLarge, titleMedium;
    TextStyle bodyLarge, bodyMedium;
    TextStyle labelLarge;
};

// Inner spacing or margin: left and right, then top and bottom.
struct Spacing {
    double h, v;
};

struct BorderLine {
    Argb color;
    double width;
};

struct AppBarTheme {
    Argb background;
    Argb foreground;
    double elevation;
    bool centerTitle;
    std::optional<TextStyle> titleStyle;
    std::optional<Argb> actionIcons;
};

struct CardTheme {
    Argb color;
    // A translucent black; the dark one is not given, so it is set faint.
    Argb shadow;
    double elevation;
    Spacing margin;
    double radius;
};

struct InputTheme {
    Argb fill;
    Spacing padding;
    bool dense;
    bool labelFloatsWhenNeeded;
    std::optional<Argb> hint;
    double radius;
    BorderLine enabledBorder;
    BorderLine focusedBorder;
    std::optional<BorderLine> errorBorder;
};

struct ButtonTheme {
    std::optional<Argb> background;
    Argb foreground;
    std::optional<BorderLine> outline;
    std::optional<double> elevation;
    Spacing padding;
    std::optional<double> radius;
    std::optional<TextStyle> textStyle;
};

struct NavigationItemStyle {
    Argb color;
    double size; // label text size, or icon size
    int weight;  // unused for icons
};

struct NavigationBarTheme {
    double height;
    Argb background;
    double elevation;
    // A faint tint of the primary colour, so that the selected icon and label still show on it.
    Argb indicator;
    NavigationItemStyle selectedLabel, label;
    NavigationItemStyle selectedIcon, icon;
};

struct FabTheme {
    Argb background, foreground;
    double elevation;
    double radius;
};

struct ChipTheme {
    Argb background;
    Argb selected; // a faint tint of the primary colour
    bool outline;
    double radius;
    TextStyle label;
};

struct DividerTheme {
    Argb color;
    double thickness;
    double space;
};

struct SnackBarTheme {
    Argb background;
    Argb text;
    double radius;
    bool floating;
};

struct ListRowTheme {
    double radius;
    Spacing padding;
};

struct BottomSheetTheme {
    Argb background;
    double topRadius; // the bottom corners are square
};

// The colours the app's own screens choose by the theme's brightness (the secondary window, the
// welcome overlay and the update dialog), beside the theme's roles they share.
struct ScreenColors {
    Argb text, secondaryText;
    // The outline of a control that is not selected.
    Argb subtleBorder;
    Argb windowBar, windowBarText, windowBody;
    // What dims the screen below a layer, at the layer's own opacity.
    Argb scrim;
    Argb logoStart, logoEnd;
};

// The app's two looks. Each read builds a new complete theme from the constants.
struct AppTheme {
    bool dark;
    std::string fontFamily;
    ColorScheme colors;
    Argb pageBackground;
    TextTheme text;
    AppBarTheme appBar;
    CardTheme card;
    InputTheme input;
    ButtonTheme filledButton;
    std::optional<ButtonTheme> outlinedButton;
    std::optional<ButtonTheme> textButton;
    NavigationBarTheme navigationBar;
    FabTheme fab;
    std::optional<ChipTheme> chip;
    std::optional<DividerTheme> divider;
    std::optional<SnackBarTheme> snackBar;
    std::optional<ListRowTheme> listRow;
    std::optional<double> dialogRadius;
    BottomSheetTheme bottomSheet;
    ScreenColors screens;

    static AppTheme lightTheme();
    static AppTheme darkTheme();
};

// The theme as a GTK style sheet for the whole display: the named colours that every screen draws
// from, and the rules of the toolkit's widgets that the app makes.
std::string renderCss(const AppTheme& theme);

// The 200 ms linear fade of the app's own surfaces, in force while the theme switches.
std::string themeTransitionCss();

// "#RRGGBB" or "rgba(r,g,b,a)" for an ARGB colour.
std::string cssColor(Argb argb);

} // namespace quelvaris

#pragma once
#include <gdk/gdk.h>

namespace quelvaris {

// The app's look on a display, installed at the first call and kept for the display's life: the
// theme in force (its named colours and the toolkit's widgets that the app makes), the screens'
// style sheet from the app's resources, which draws only from those colours, and the app's icons.
// It follows the display's brightness from then on; colours fade for 200 ms while the theme
// switches, and at no other time.
void installThemeStyle(GdkDisplay* display);

} // namespace quelvaris

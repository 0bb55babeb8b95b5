#pragma once
// Rendering widgets as they are on screen, for checks and for people to look at.

#include <cstdint>
#include <filesystem>

#include <gtkmm.h>

#include "core/gobject.h"

namespace quelvaris::testing {

// The widget's current look, drawn by its window's renderer. Empty for a widget not on screen.
Ref<GdkTexture> render(Gtk::Widget& widget);

// The ARGB colour at a point of a rendering.
std::uint32_t pixel(GdkTexture* texture, int x, int y);

// Saves the widget's look under the build folder's "screenshots" and gives the file.
std::filesystem::path savePng(Gtk::Widget& widget, const std::string& name);

} // namespace quelvaris::testing

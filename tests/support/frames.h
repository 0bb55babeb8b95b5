#pragma once
// Waiting on what the display shows: frames drawn, animations run on the frame clock, colours
// reached. A busy machine draws fewer frames, later; these waits count frames, not time.

#include <chrono>
#include <cstdint>

#include <gtkmm.h>

namespace quelvaris::testing {

// Waits until the widget's window has drawn the given number of frames from now; a redraw of the
// widget is asked for each time, so the frames come even when nothing moves.
bool waitForFrames(Gtk::Widget& widget, int count = 1,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Waits until the widget's frame clock has moved on by the duration from the widget's next frame:
// an animation of that length on the same clock, started by then, has run to its end.
bool waitForClock(Gtk::Widget& widget, std::chrono::milliseconds duration,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Renders the widget after each frame until the point has the ARGB colour; says whether it did.
bool waitForColour(Gtk::Widget& widget, int x, int y, std::uint32_t argb,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

} // namespace quelvaris::testing

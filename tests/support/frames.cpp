/*
 * Waits that count what the frame clock does rather than wall time, each one turning the main
 * context through runUntil. waitForFrames hooks the clock's after-paint signal and asks for
 * redraws until the count is reached. waitForColour renders the widget and waits one frame between
 * tries. waitForClock measures frame time from its first tick.
 */
#include "support/frames.h"

#include <optional>

#include "core/signal.h"
#include "support/main_loop.h"
#include "support/render.h"
#include "widgets/tick_callback.h"

namespace quelvaris::testing {

bool waitForFrames(Gtk::Widget& widget, int count, std::chrono::milliseconds timeout) {
    const gint64 start = g_get_monotonic_time();
    // A widget gets its frame clock when its window is realized.
    if (!runUntil([&] { return gtk_widget_get_frame_clock(widget.gobj()) != nullptr; }, timeout))
        return false;
    int drawn = 0;
    auto redraw = [&](GdkFrameClock*) {
        // A redraw is asked for only while more frames are still needed, so drawing stops once the
        // count is reached.
        if (++drawn < count)
            widget.queue_draw();
    };
    // The connection lives until the function returns, so the counting ends with the wait.
    auto painted = connectSignal<void(GdkFrameClock*)>(gtk_widget_get_frame_clock(widget.gobj()),
                                                       "after-paint", redraw);
    widget.queue_draw();
    // Time already spent waiting for the clock is taken off the limit, so both waits together stay
    // within timeout.
    const auto spent = std::chrono::milliseconds((g_get_monotonic_time() - start) / 1000);
    return runUntil([&] { return drawn >= count; }, timeout - spent);
}

bool waitForClock(Gtk::Widget& widget, std::chrono::milliseconds duration,
                  std::chrono::milliseconds timeout) {
    // A tick callback runs on every frame while the widget is mapped, and asks for the next one.
    std::optional<gint64> first;
    bool over = false;
    TickCallback tick(widget.gobj(), [&](GdkFrameClock* clock) {
        const gint64 now = gdk_frame_clock_get_frame_time(clock);
        if (!first)
            first = now;
        // Frame times are in microseconds, hence the factor of 1000; returning false removes the
        // tick callback.
        over = now - *first >= duration.count() * 1000;
        return !over;
    });
    return runUntil([&] { return over; }, timeout);
}

bool waitForColour(Gtk::Widget& widget, int x, int y, std::uint32_t argb,
                   std::chrono::milliseconds timeout) {
    const gint64 deadline = g_get_monotonic_time() + timeout.count() * 1000;
    for (;;) {
        if (auto texture = render(widget); texture && pixel(texture.get(), x, y) == argb)
            return true;
        // The remaining time goes to the frame wait, so the whole loop respects one deadline.
        const gint64 left = (deadline - g_get_monotonic_time()) / 1000;
        if (left <= 0 || !waitForFrames(widget, 1, std::chrono::milliseconds(left)))
            return false;
    }
}

} // namespace quelvaris::testing

#pragma once
#include <gtk/gtk.h>

#include "core/signal.h"

namespace quelvaris {

namespace detail {
inline void removeTickCallback(gpointer widget, guint id) {
    gtk_widget_remove_tick_callback(GTK_WIDGET(widget), id);
}
} // namespace detail

// A frame-clock callback of a widget, removed when its owner goes; safe when the widget died first.
// The functor takes the frame clock and says whether to keep ticking.
class TickCallback : public InstanceHandle<guint, &detail::removeTickCallback> {
public:
    TickCallback() = default;
    template <class F>
    TickCallback(GtkWidget* widget, F functor)
        : InstanceHandle(widget, gtk_widget_add_tick_callback(
                                     widget, &call<F>, new F(std::move(functor)), &destroy<F>)) {}

private:
    template <class F> static gboolean call(GtkWidget*, GdkFrameClock* clock, gpointer data) {
        return (*static_cast<F*>(data))(clock) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    template <class F> static void destroy(gpointer data) { delete static_cast<F*>(data); }
};

} // namespace quelvaris

#pragma once
#include <utility>

#include <gtk/gtk.h>

namespace quelvaris {

// A frame-clock callback of a widget, removed when its owner goes; safe when the widget died first.
// The functor takes the frame clock and says whether to keep ticking.
class TickCallback {
public:
    TickCallback() = default;
    template <class F> TickCallback(GtkWidget* widget, F functor) {
        g_weak_ref_init(&_widget, widget);
        _id =
            gtk_widget_add_tick_callback(widget, &call<F>, new F(std::move(functor)), &destroy<F>);
    }
    TickCallback(TickCallback&& other) noexcept { *this = std::move(other); }
    TickCallback& operator=(TickCallback&& other) noexcept {
        if (this != &other) {
            remove();
            _id = std::exchange(other._id, 0);
            gpointer widget = g_weak_ref_get(&other._widget);
            g_weak_ref_set(&_widget, widget);
            g_weak_ref_set(&other._widget, nullptr);
            if (widget)
                g_object_unref(widget);
        }
        return *this;
    }
    TickCallback(const TickCallback&) = delete;
    TickCallback& operator=(const TickCallback&) = delete;
    ~TickCallback() {
        remove();
        g_weak_ref_clear(&_widget);
    }

    void remove() {
        if (!_id)
            return;
        if (gpointer widget = g_weak_ref_get(&_widget)) {
            gtk_widget_remove_tick_callback(GTK_WIDGET(widget), _id);
            g_object_unref(widget);
        }
        g_weak_ref_set(&_widget, nullptr);
        _id = 0;
    }

private:
    template <class F> static gboolean call(GtkWidget*, GdkFrameClock* clock, gpointer data) {
        return (*static_cast<F*>(data))(clock) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    template <class F> static void destroy(gpointer data) { delete static_cast<F*>(data); }

    GWeakRef _widget{};
    guint _id = 0;
};

} // namespace quelvaris

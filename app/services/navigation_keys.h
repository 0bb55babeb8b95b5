#pragma once
#include <glib-object.h>

namespace quelvaris {

// Identifies one widget while it is shown; holds it weakly.
class GlobalKey {
public:
    GlobalKey() { g_weak_ref_init(&_widget, nullptr); }
    GlobalKey(const GlobalKey&) = delete;
    GlobalKey& operator=(const GlobalKey&) = delete;
    ~GlobalKey() { g_weak_ref_clear(&_widget); }

    void attach(gpointer widget) { g_weak_ref_set(&_widget, widget); }
    // The widget with a new reference the caller owns, or null while none is shown.
    gpointer currentWidget() { return g_weak_ref_get(&_widget); }

private:
    GWeakRef _widget;
};

// The key of the root navigator, made at its first use and never replaced.
GlobalKey& rootNavigatorKey();

} // namespace quelvaris

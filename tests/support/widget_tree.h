#pragma once
// Walking a widget tree: the root first, then each child's tree in order.

#include <functional>
#include <vector>

#include <gtkmm.h>

namespace quelvaris::testing {

// Calls `visit` on the root and its descendants; where it gives false, that widget's children are
// passed over.
void walk(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& visit);

// Every widget of type T in the tree, the root included, in order.
template <class T> std::vector<T*> descendants(Gtk::Widget& root) {
    std::vector<T*> found;
    walk(root, [&](Gtk::Widget& widget) {
        if (auto* t = dynamic_cast<T*>(&widget))
            found.push_back(t);
        return true;
    });
    return found;
}

} // namespace quelvaris::testing

#include "support/widget_tree.h"

namespace quelvaris::testing {

void walk(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& visit) {
    if (!visit(root))
        return;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        walk(*child, visit);
}

} // namespace quelvaris::testing

#pragma once
#include <gtkmm.h>

namespace quelvaris {

// Draws its one child with an opacity, a downward shift and a scale about its centre. Changing
// them only redraws this wrapper: the child keeps its layout and its cached drawing.
class Transformado : public Gtk::Box {
public:
    // Takes a managed child.
    explicit Transformado(Gtk::Widget& child);

    void set(double opacity, double shift, double scale = 1);

    double opacity() const { return _opacity; }
    double shift() const { return _shift; }
    double scale() const { return _scale; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Gtk::Widget& _child;
    double _opacity = 1;
    double _shift = 0;
    double _scale = 1;
};

} // namespace quelvaris

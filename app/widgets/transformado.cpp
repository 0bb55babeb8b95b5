/*
 * Stores the wrapper's opacity, shift and scale in set, queuing a redraw only when one of them
 * changes, and applies them in snapshot_vfunc around the child's own snapshot.
 */
#include "widgets/transformado.h"

namespace quelvaris {

Transformado::Transformado(Gtk::Widget& child)
    : Gtk::Box(Gtk::Orientation::VERTICAL), _child(child) {
    append(child);
}

void Transformado::set(double opacity, double shift, double scale) {
    if (opacity == _opacity && shift == _shift && scale == _scale)
        return;
    _opacity = opacity;
    _shift = shift;
    _scale = scale;
    queue_draw();
}

void Transformado::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    // At zero or negative opacity or scale nothing is drawn, and the save below is never made, so
    // no restore is owed.
    if (_opacity <= 0 || _scale <= 0)
        return;
    auto* s = snapshot->gobj();
    gtk_snapshot_save(s);
    graphene_point_t shift = GRAPHENE_POINT_INIT(0.f, static_cast<float>(_shift));
    gtk_snapshot_translate(s, &shift);
    // Scales about the centre: for a 200×100 box it moves to (100, 50), scales, then moves back,
    // so the middle stays in place.
    if (_scale != 1) {
        graphene_point_t centre = GRAPHENE_POINT_INIT(get_width() / 2.f, get_height() / 2.f);
        graphene_point_t back = GRAPHENE_POINT_INIT(-centre.x, -centre.y);
        gtk_snapshot_translate(s, &centre);
        gtk_snapshot_scale(s, static_cast<float>(_scale), static_cast<float>(_scale));
        gtk_snapshot_translate(s, &back);
    }
    if (_opacity < 1)
        gtk_snapshot_push_opacity(s, _opacity);
    snapshot_child(_child, snapshot);
    if (_opacity < 1)
        gtk_snapshot_pop(s);
    gtk_snapshot_restore(s);
}

} // namespace quelvaris

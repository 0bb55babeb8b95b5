/*
 * Draws a widget into a texture with its window's own renderer, reads single pixels from such a
 * texture, and saves it as a PNG. render gives an empty result when the widget has no native or no
 * size, or when the snapshot yields no node; savePng then writes nothing but still returns the
 * path.
 */
#include "support/render.h"

#include <cstring>
#include <vector>

namespace quelvaris::testing {

Ref<GdkTexture> render(Gtk::Widget& widget) {
    auto* native = gtk_widget_get_native(widget.gobj());
    int width = widget.get_width(), height = widget.get_height();
    if (!native || width <= 0 || height <= 0)
        return {};
    auto paintable = adopt(gtk_widget_paintable_new(widget.gobj()));
    auto snapshot = adopt(gtk_snapshot_new());
    gdk_paintable_snapshot(GDK_PAINTABLE(paintable.get()), GDK_SNAPSHOT(snapshot.get()), width,
                           height);
    // release() hands the snapshot to gtk_snapshot_free_to_node, which frees it.
    CPtr<GskRenderNode, gsk_render_node_unref> node(gtk_snapshot_free_to_node(snapshot.release()));
    if (!node)
        return {};
    return adopt(gsk_renderer_render_texture(gtk_native_get_renderer(native), node.get(), nullptr));
}

std::uint32_t pixel(GdkTexture* texture, int x, int y) {
    int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    // Four bytes per pixel, with a row stride of width * 4.
    std::vector<guchar> data(static_cast<size_t>(width) * height * 4);
    // Cairo's layout: native-endian ARGB32, premultiplied.
    gdk_texture_download(texture, data.data(), static_cast<gsize>(width) * 4);
    std::uint32_t argb;
    // Pixel (x, y) starts at byte (y * width + x) * 4; x and y must lie inside the texture.
    std::memcpy(&argb, &data[(static_cast<size_t>(y) * width + x) * 4], 4);
    return argb;
}

std::filesystem::path savePng(Gtk::Widget& widget, const std::string& name) {
    auto dir = std::filesystem::path(QUELVARIS_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    auto file = dir / (name + ".png");
    if (auto texture = render(widget))
        gdk_texture_save_to_png(texture.get(), file.c_str());
    return file;
}

} // namespace quelvaris::testing

/*
 * Opens a throwaway GL context on the display and reads its GL_RENDERER string. If the name
 * contains one of three software rasteriser names, the renderer and compositing variables get
 * their non-GL values.
 */
#include "renderizado.h"

#include <cstring>

#include <epoxy/gl.h>

namespace {

bool openglPorSoftware(GdkDisplay* display) {
    GError* error = nullptr;
    // Failing to create or realise a context counts as not software, so the defaults stay.
    GdkGLContext* context = gdk_display_create_gl_context(display, &error);
    if (!context) {
        g_clear_error(&error);
        return false;
    }
    bool software = false;
    if (gdk_gl_context_realize(context, &error)) {
        // glGetString needs a current context, and it is cleared again before the context is
        // released.
        gdk_gl_context_make_current(context);
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        software =
            renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                         std::strstr(renderer, "swrast"));
        gdk_gl_context_clear_current();
    }
    g_clear_error(&error);
    g_object_unref(context);
    return software;
}

} // namespace

void elegirRenderizado(GdkDisplay* display) {
    const bool gskLibre = !g_getenv("GSK_RENDERER");
    const bool webkitLibre = !g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
    // The GL probe is skipped when both variables are already set or there is no display.
    if ((!gskLibre && !webkitLibre) || !display || !openglPorSoftware(display))
        return;
    if (gskLibre)
        g_setenv("GSK_RENDERER", "cairo", TRUE);
    if (webkitLibre)
        g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", TRUE);
}

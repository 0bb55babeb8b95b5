#pragma once
#include <gdk/gdk.h>

// Where the display's OpenGL is drawn by the processor (Mesa's llvmpipe, softpipe or swrast), GTK's
// cairo renderer and the engine's non-compositing mode start faster and take less memory than GL;
// they are chosen then, each unless the user has set its environment variable. Call before any
// window is realised.
void elegirRenderizado(GdkDisplay* display);

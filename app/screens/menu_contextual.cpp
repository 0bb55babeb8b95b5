/*
 * Cleans a view's context menu each time it is about to open. Items whose stock action is in a
 * fixed list are removed first; then separators left at the start, at the end or next to another
 * separator are removed. A menu left empty is not shown.
 */
#include "screens/menu_contextual.h"

#include <algorithm>
#include <array>

namespace quelvaris {

namespace {

constexpr std::array quitadas = {
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
};

bool separador(WebKitContextMenuItem* item) {
    return webkit_context_menu_item_is_separator(item);
}

void limpiar(WebKitContextMenu* menu) {
    // The next node is read before the current item may be removed, because removing it changes
    // the list being walked.
    for (GList* l = webkit_context_menu_get_items(menu); l;) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
        l = l->next;
        if (std::ranges::find(quitadas, webkit_context_menu_item_get_stock_action(item)) !=
            quitadas.end())
            webkit_context_menu_remove(menu, item);
    }
    // Starting as true drops a separator that opens the menu, and !l drops one with nothing after
    // it. Only a kept separator sets the flag, so with two in a row the second one goes.
    bool previoSeparador = true;
    for (GList* l = webkit_context_menu_get_items(menu); l;) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
        l = l->next;
        const bool es = separador(item);
        if (es && (previoSeparador || !l))
            webkit_context_menu_remove(menu, item);
        else
            previoSeparador = es;
    }
    // A separator that became the last one when the item after it went.
    if (guint n = webkit_context_menu_get_n_items(menu);
        n && separador(webkit_context_menu_get_item_at_position(menu, n - 1)))
        webkit_context_menu_remove(menu, webkit_context_menu_get_item_at_position(menu, n - 1));
}

} // namespace

SignalConnection limpiarMenuContextual(WebKitWebView* vista) {
    return connectSignal<gboolean(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*)>(
        vista, "context-menu", [](WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*) {
            limpiar(menu);
            // An empty menu is not shown.
            return gboolean(webkit_context_menu_get_n_items(menu) == 0);
        });
}

} // namespace quelvaris

/*
 * Tests the web view's find bar and its context-menu filtering on pages served by WebFixture. The
 * first test takes the bar through opening, match counting, a no-results state and closing, saving
 * screenshots along the way. The second passes a hand-built menu through the view's context-menu
 * signal and checks which items survive, and when the menu is not shown at all.
 */
#include <gtest/gtest.h>

#include "engine/web_fixture.h"
#include "screens/buscador.h"
#include "screens/macos_webview.h"
#include "support/render.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

using BuscadorTest = WebFixture;

TEST_F(BuscadorTest, FindsCountsSaysWhenNothingMatchesAndClosesBackToThePage) {
    // English makes the placeholder checked below read Search….
    idioma = "en";
    pagina("portal", "/p", "<!doctype html><p>Cuota de marzo. Cuota de abril. Derrama.</p>");
    auto& v = vista(portal("/p"));
    auto& b = v.buscador();
    EXPECT_FALSE(b.get_visible());

    b.abrir();
    EXPECT_TRUE(b.get_visible());
    auto* foco = gtk_window_get_focus(window.gobj());
    // Focus may land on an inner child of the entry, hence the ancestor check.
    EXPECT_TRUE(foco && gtk_widget_is_ancestor(foco, GTK_WIDGET(b.entrada().gobj())));
    char* indicacion = nullptr;
    g_object_get(b.entrada().gobj(), "placeholder-text", &indicacion, nullptr);
    EXPECT_STREQ(GCharPtr(indicacion).get(), "Search…");

    b.entrada().set_text("cuota");
    // cuota finds both occurrences of Cuota, so matching ignores case. The count arrives
    // asynchronously, so the test waits for it.
    ASSERT_TRUE(runUntil([&] { return b.coincidencias() == 2; }));
    EXPECT_FALSE(b.sinResultados());
    // The first match is selected in the page, and the selection has the five letters of cuota.
    EXPECT_EQ(js(v.controller(), "return String(getSelection())").get<std::string>().size(), 5u);

    b.entrada().set_text("recibo");
    ASSERT_TRUE(runUntil([&] { return b.sinResultados(); }));
    EXPECT_EQ(b.coincidencias(), 0u);
    // Waits until the bar has a width so that the screenshot is not empty.
    runUntil([&] { return b.get_width() > 0; });
    savePng(v, "buscador_sin_resultados");

    b.entrada().set_text("derrama");
    ASSERT_TRUE(runUntil([&] { return b.coincidencias() == 1; }));
    EXPECT_FALSE(b.sinResultados());
    savePng(v, "buscador");

    // What the field does with Escape.
    g_signal_emit_by_name(b.entrada().gobj(), "stop-search");
    EXPECT_FALSE(b.get_visible());
    // Closing the bar hands keyboard focus back to the web view itself.
    EXPECT_EQ(gtk_window_get_focus(window.gobj()), GTK_WIDGET(v.controller()));
}

WebKitContextMenuItem* item(WebKitContextMenuAction accion) {
    return webkit_context_menu_item_new_from_stock_action(accion);
}

TEST_F(BuscadorTest, ContextMenuLosesWhatCannotWorkHereAndTheSeparatorsLeftOver) {
    pagina("portal", "/p", "<!doctype html><p>p</p>");
    auto& v = vista(portal("/p"));
    auto menu = adopt(webkit_context_menu_new());
    for (auto* i :
         {item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK),
          item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW),
          item(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK),
          item(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD),
          webkit_context_menu_item_new_separator(),
          item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW),
          webkit_context_menu_item_new_separator(), item(WEBKIT_CONTEXT_MENU_ACTION_COPY),
          item(WEBKIT_CONTEXT_MENU_ACTION_PASTE), webkit_context_menu_item_new_separator(),
          item(WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT)})
        webkit_context_menu_append(menu.get(), i);
    // Starts as TRUE, so the check below proves that the handler wrote FALSE and the menu will be
    // shown.
    gboolean oculto = TRUE;
    g_signal_emit_by_name(v.controller(), "context-menu", menu.get(), nullptr, &oculto);
    EXPECT_FALSE(oculto);
    std::vector<WebKitContextMenuAction> quedan;
    for (GList* l = webkit_context_menu_get_items(menu.get()); l; l = l->next)
        quedan.push_back(
            webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(l->data)));
    // Both open-link items, the new-window image item and inspect element are removed. The two
    // separators around the removed image item collapse into one, and the trailing separator is
    // dropped. A separator has no stock action, so it reads as NO_ACTION.
    EXPECT_EQ(quedan, (std::vector<WebKitContextMenuAction>{
                          WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
                          WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
                          WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION,
                          WEBKIT_CONTEXT_MENU_ACTION_COPY,
                          WEBKIT_CONTEXT_MENU_ACTION_PASTE,
                      }));

    // A menu of nothing but windows is not shown at all.
    auto soloVentanas = adopt(webkit_context_menu_new());
    webkit_context_menu_append(soloVentanas.get(),
                               item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW));
    g_signal_emit_by_name(v.controller(), "context-menu", soloVentanas.get(), nullptr, &oculto);
    // Once every item is removed, the handler returns TRUE so that no menu appears.
    EXPECT_TRUE(oculto);
}

} // namespace

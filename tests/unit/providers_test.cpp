/*
 * Checks the building provider's initial use filter, the owner provider's debounced search and the
 * cancellation of its timer on destruction. It also checks that the background push handler
 * initialises the push messaging plugin it finds in the registry installed with setPlugins. The
 * timing cases run the GLib main loop through the runUntil and runFor support helpers.
 */
#include <gtest/gtest.h>

#include "plugins/push_messaging.h"
#include "providers/edificio_provider.h"
#include "providers/propietario_provider.h"
#include "services/notification_service.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

TEST(EdificioProvider, StartsFilteredForAllUses) {
    EdificioProvider p;
    EXPECT_EQ(toString(p.filtroUso()), "FiltroUsoPropiedad.todas");
}

TEST(PropietarioProvider, SearchAppliesTheLastTextOnceTypingPauses) {
    PropietarioProvider p;
    int notified = 0;
    p.addListener([&] { ++notified; });
    // Of the two quick calls, the first is superseded; until the pause elapses, the applied search
    // stays empty and busquedaPendiente reports the wait.
    p.buscar("gar");
    p.buscar("garcia");
    EXPECT_TRUE(p.busquedaPendiente());
    EXPECT_EQ(p.busqueda(), "");
    ASSERT_TRUE(runUntil([&] { return notified > 0; }));
    EXPECT_EQ(p.busqueda(), "garcia");
    EXPECT_FALSE(p.busquedaPendiente());
    // Waiting past a further full delay shows that the superseded text never caused a second
    // notification.
    runFor(PropietarioProvider::esperaBusqueda + 100ms);
    EXPECT_EQ(notified, 1);
}

TEST(PropietarioProvider, DisposalCancelsAPendingSearch) {
    // Source ids are handed out in sequence, so the search timer is the source after this probe.
    const guint probe = g_idle_add([](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    g_source_remove(probe);
    auto p = std::make_unique<PropietarioProvider>();
    p->buscar("garcia");
    GSource* timer = g_main_context_find_source_by_id(nullptr, probe + 1);
    ASSERT_TRUE(timer);
    // An extra reference keeps the GSource alive after the provider removes it, so
    // g_source_is_destroyed can still be queried.
    g_source_ref(timer);
    EXPECT_FALSE(g_source_is_destroyed(timer));
    p.reset();
    EXPECT_TRUE(g_source_is_destroyed(timer));
    g_source_unref(timer);
}

TEST(NotificationService, BackgroundMessageMakesPushMessagingReady) {
    Plugins registry;
    registry.pushMessaging = std::make_unique<LocalPushMessaging>();
    // The handler reaches the plugin through the global registry, so the registry is installed
    // here and cleared at the end.
    setPlugins(&registry);
    runTask(backgroundMessageHandler(PushMessage{{{"tipo", "aviso"}}}));
    EXPECT_TRUE(registry.pushMessaging->initialized());
    setPlugins(nullptr);
}

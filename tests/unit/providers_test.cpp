#include <gtest/gtest.h>

#include <functional>

#include "plugins/push_messaging.h"
#include "providers/auth_provider.h"
#include "providers/banco_provider.h"
#include "providers/comunidad_provider.h"
#include "providers/cuotas_provider.h"
#include "providers/edificio_provider.h"
#include "providers/financial_provider.h"
#include "providers/notification_count_provider.h"
#include "providers/propietario_provider.h"
#include "services/notification_service.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

TEST(SessionAndDataProviders, StartEmpty) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"AuthProvider",
         [] {
             AuthProvider p;
             EXPECT_FALSE(p.usuario());
             EXPECT_FALSE(p.cargando());
             EXPECT_FALSE(p.error());
             EXPECT_FALSE(p.requiereVerificacion());
         }},
        {"NotificationCountProvider",
         [] {
             auto p = NotificationCountProvider::instance();
             EXPECT_EQ(p->count(), 0);
             EXPECT_TRUE(p->porComunidad().empty());
         }},
        {"PropietarioProvider",
         [] {
             PropietarioProvider p;
             EXPECT_TRUE(p.propietarios().empty());
             EXPECT_FALSE(p.cargando());
             EXPECT_EQ(p.pagina(), 1);
             EXPECT_EQ(p.totalPaginas(), 1);
             EXPECT_EQ(p.busqueda(), "");
             EXPECT_FALSE(p.busquedaPendiente());
         }},
        {"BancoProvider",
         [] {
             BancoProvider p;
             EXPECT_TRUE(p.bancos().empty());
             EXPECT_TRUE(p.cuentas().empty());
             EXPECT_FALSE(p.cargando());
         }},
        {"FinancialProvider",
         [] {
             FinancialProvider p;
             EXPECT_TRUE(p.gastos().empty());
             EXPECT_TRUE(p.ingresos().empty());
             EXPECT_TRUE(p.cuentas().empty());
             EXPECT_TRUE(p.movimientos().empty());
             EXPECT_TRUE(p.facturasPendientes().empty());
             EXPECT_EQ(p.saldo(), 0.0);
             EXPECT_FALSE(p.cargando());
             EXPECT_FALSE(p.error());
         }},
        {"EdificioProvider",
         [] {
             EdificioProvider p;
             EXPECT_TRUE(p.edificios().empty());
             EXPECT_FALSE(p.cargando());
             EXPECT_FALSE(p.error());
             EXPECT_EQ(p.busqueda(), "");
             EXPECT_EQ(p.filtroUso(), FiltroUsoPropiedad::todas);
             EXPECT_EQ(toString(p.filtroUso()), "FiltroUsoPropiedad.todas");
             EXPECT_TRUE(p.propiedadesPorUso().empty());
             EXPECT_TRUE(p.desplegados().empty());
             EXPECT_TRUE(p.marcados().empty());
         }},
        {"ComunidadProvider",
         [] {
             ComunidadProvider p;
             EXPECT_TRUE(p.comunidades().empty());
             EXPECT_FALSE(p.seleccionada());
             EXPECT_FALSE(p.cargando());
             EXPECT_FALSE(p.error());
             EXPECT_TRUE(p.marcadas().empty());
         }},
    };
    for (const auto& [name, check] : cases) {
        SCOPED_TRACE(name);
        check();
    }
}

TEST(PropietarioProvider, SearchAppliesTheLastTextOnceTypingPauses) {
    PropietarioProvider p;
    int notified = 0;
    p.addListener([&] { ++notified; });
    p.buscar("gar");
    p.buscar("garcia");
    EXPECT_TRUE(p.busquedaPendiente());
    EXPECT_EQ(p.busqueda(), "");
    ASSERT_TRUE(runUntil([&] { return notified > 0; }));
    EXPECT_EQ(p.busqueda(), "garcia");
    EXPECT_FALSE(p.busquedaPendiente());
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
    g_source_ref(timer);
    EXPECT_FALSE(g_source_is_destroyed(timer));
    p.reset();
    EXPECT_TRUE(g_source_is_destroyed(timer));
    g_source_unref(timer);
}

TEST(NotificationService, BackgroundMessageMakesPushMessagingReady) {
    Plugins registry;
    registry.pushMessaging = std::make_unique<LocalPushMessaging>();
    setPlugins(&registry);
    runTask(backgroundMessageHandler(PushMessage{{{"tipo", "aviso"}}}));
    EXPECT_TRUE(registry.pushMessaging->initialized());
    setPlugins(nullptr);
}

#include <gtest/gtest.h>

#include "plugins/push_messaging.h"
#include "services/notification_service.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;

TEST(NotificationService, BackgroundHandlerPreparesPushMessagingWithTheFiveBuildSettings) {
    Plugins registry;
    auto* push = new LocalPushMessaging;
    registry.pushMessaging.reset(push);
    setPlugins(&registry);
    runTask(backgroundMessageHandler(PushMessage{{{"tipo", "aviso"}}}));
    setPlugins(nullptr);

    ASSERT_TRUE(push->initialized());
    const auto& o = push->options();
    // The CMake cache settings in the order of the project options: API key, application,
    // sender, project, storage bucket.
    EXPECT_EQ(o.apiKey + "|" + o.appId + "|" + o.senderId + "|" + o.projectId + "|" +
                  o.storageBucket,
              QUELVARIS_TEST_PUSH_OPTIONS);
}

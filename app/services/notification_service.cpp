/*
 * Builds the push options from this build's configuration constants and, when a background message
 * arrives, makes the push service ready with them.
 */
#include "services/notification_service.h"

#include "quelvaris/config.h"

namespace quelvaris {

PushOptions pushOptions() {
    return {.apiKey = config::pushApiKey,
            .appId = config::pushAppId,
            .senderId = config::pushSenderId,
            .projectId = config::pushProjectId,
            .storageBucket = config::pushStorageBucket};
}

Task<> backgroundMessageHandler(PushMessage) {
    co_await plugins().pushMessaging->initializeApp(pushOptions());
}

} // namespace quelvaris

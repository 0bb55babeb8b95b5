#include "services/notification_service.h"

#include "quelvaris/config.h"

namespace quelvaris {

PushOptions pushOptions() {
    return {.projectId = config::pushProjectId,
            .senderId = config::pushSenderId,
            .apiKey = config::pushApiKey};
}

Task<> backgroundMessageHandler(PushMessage) {
    co_await plugins().pushMessaging->initializeApp(pushOptions());
}

} // namespace quelvaris

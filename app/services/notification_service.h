#pragma once
#include <map>
#include <string>

#include "core/platform.h"
#include "core/task.h"

namespace quelvaris {

// A push message as the push-messaging service delivers it.
struct PushMessage {
    std::map<std::string, std::string> data;
};

// The project options of this build's push messaging.
PushOptions pushOptions();

// Handles a push message that arrives while the app is in the background: the service is made
// ready with the project options; the message itself needs nothing. The desktop start-up does not
// register it.
Task<> backgroundMessageHandler(PushMessage message);

} // namespace quelvaris

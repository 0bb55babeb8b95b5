#pragma once
#include <memory>

#include "core/change_notifier.h"

namespace quelvaris {

// One instance for the whole process, made on first use; the root only shares it.
class NotificationCountProvider : public ChangeNotifier {
public:
    static std::shared_ptr<NotificationCountProvider> instance() {
        static std::shared_ptr<NotificationCountProvider> shared(new NotificationCountProvider);
        return shared;
    }

private:
    NotificationCountProvider() = default;
};

} // namespace quelvaris

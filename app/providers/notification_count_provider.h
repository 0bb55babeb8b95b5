#pragma once
#include <map>
#include <memory>

#include "core/change_notifier.h"

namespace quelvaris {

// Unread notifications. One instance for the whole process, made on first use; the root only
// shares it.
class NotificationCountProvider : public ChangeNotifier {
public:
    static std::shared_ptr<NotificationCountProvider> instance() {
        static const std::shared_ptr<NotificationCountProvider> _instance(_internal());
        return _instance;
    }

    int count() const { return _count; }
    // Unread notifications by community.
    const std::map<int, int>& porComunidad() const { return _porComunidad; }

private:
    NotificationCountProvider() = default;
    static NotificationCountProvider* _internal() { return new NotificationCountProvider; }

    int _count = 0;
    std::map<int, int> _porComunidad;
};

} // namespace quelvaris

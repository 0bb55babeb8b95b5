#pragma once
#include "core/platform.h"

namespace quelvaris {

// Nothing on this platform delivers pushes: the service keeps the project settings and is ready.
class LocalPushMessaging final : public PushMessaging {
public:
    Task<> initializeApp(PushOptions options) override {
        _options = std::move(options);
        _initialized = true;
        co_return;
    }
    bool initialized() const override { return _initialized; }
    const PushOptions& options() const { return _options; }

private:
    PushOptions _options;
    bool _initialized = false;
};

} // namespace quelvaris

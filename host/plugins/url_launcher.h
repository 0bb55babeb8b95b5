#pragma once
#include "core/platform.h"

namespace quelvaris {

// Opens addresses with the desktop's default handler for their scheme.
class DefaultBrowserLauncher final : public UrlLauncher {
public:
    bool canLaunch(const std::string& url) override;
    Task<> launch(std::string url) override;
};

} // namespace quelvaris

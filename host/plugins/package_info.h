#pragma once
#include "core/platform.h"

namespace quelvaris {

// The version and build number this program was built with.
class BuildPackageInfo final : public PackageInfo {
public:
    BuildPackageInfo(std::string version, std::string buildNumber)
        : _version(std::move(version)), _buildNumber(std::move(buildNumber)) {}
    std::string version() const override { return _version; }
    std::string buildNumber() const override { return _buildNumber; }

private:
    std::string _version;
    std::string _buildNumber;
};

} // namespace quelvaris

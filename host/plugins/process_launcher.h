#pragma once
#include "core/platform.h"

namespace quelvaris {

// Starts a program by its argument vector, searched on PATH, never through a shell.
class SpawnProcessLauncher final : public ProcessLauncher {
public:
    void start(const std::vector<std::string>& argv) override;
};

} // namespace quelvaris

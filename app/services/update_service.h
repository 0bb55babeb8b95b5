#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <libsoup/soup.h>

#include "core/gobject.h"
#include "core/task.h"
#include "models/update_info.h"

namespace quelvaris {

// A failed download explained to the user; the message is the text shown.
class UpdateException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    std::string message() const { return what(); }
};

// The HTTP client of one update check. A stalled transfer fails after this many seconds without
// data, like a broken connection: the dialog cannot be closed while a download runs.
inline constexpr unsigned updateInactivityLimitSeconds = 30;
// A manifest that has not fully arrived by then means that nothing is offered.
inline constexpr std::chrono::milliseconds updateManifestLimit{10000};
Ref<SoupSession> newUpdateClient();

// Milliseconds since the Unix epoch.
using Clock = std::function<std::int64_t()>;
std::int64_t systemClock();

class UpdateService {
public:
    explicit UpdateService(Ref<SoupSession> client = newUpdateClient(), Clock now = systemClock,
                           std::chrono::milliseconds manifestLimit = updateManifestLimit);

    // The update to offer, or none; never fails.
    Task<std::optional<UpdateInfo>> check();
    // Holds back offers for 24 hours.
    Task<> posponer();
    // Holds back this build until a newer one is published (unless it is mandatory).
    Task<> omitir(const UpdateInfo& info);

    // Saves the installer and verifies it against the manifest's digest; gives its path.
    // onProgress gets the received fraction after every block, or none when no total is known.
    Task<std::string> descargar(UpdateInfo info,
                                std::function<void(std::optional<double>)> onProgress);
    // Hands the file to the system's opener; yes once the opener has started.
    Task<bool> instalar(std::string file);

    // Where installers are saved: a folder of this user's only.
    static std::string carpetaDescargas();

private:
    Task<std::optional<UpdateInfo>> _check();
    Task<bool> _snoozeActivo();

    Ref<SoupSession> _client;
    Clock _now;
    std::chrono::milliseconds _manifestLimit;
};

} // namespace quelvaris

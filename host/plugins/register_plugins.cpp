/*
 * Creates each platform service this build provides and hands its ownership to the registry. Each
 * named plug-in also has its name appended to registered, beside the service that implements it.
 */
#include "plugins/register_plugins.h"

#include "plugins/package_info.h"
#include "plugins/pdf_printer.h"
#include "plugins/preferences_store.h"
#include "plugins/process_launcher.h"
#include "plugins/push_messaging.h"
#include "plugins/url_launcher.h"
#include "quelvaris/config.h"

namespace quelvaris {

void RegisterGeneratedPlugins(Plugins& registry) {
    auto push = std::make_unique<LocalPushMessaging>();
    // Push messaging is listed under two names, and both are served by the one local object.
    registry.registered.emplace_back("push_messaging_core");
    registry.registered.emplace_back("push_messaging");
    registry.pushMessaging = std::move(push);

    registry.registered.emplace_back("package_info");
    // Package info is fixed at build time, taken from the generated configuration's version and
    // build number.
    registry.packageInfo = std::make_unique<BuildPackageInfo>(config::version, config::buildNumber);

    registry.registered.emplace_back("printing");
    registry.pdfPrinter = std::make_unique<GtkPdfPrinter>();

    registry.registered.emplace_back("shared_preferences");
    registry.preferences = std::make_unique<JsonPreferencesStore>();

    registry.registered.emplace_back("url_launcher");
    registry.urlLauncher = std::make_unique<DefaultBrowserLauncher>();

    // Starting a command is the platform's own service rather than a named plug-in.
    registry.processLauncher = std::make_unique<SpawnProcessLauncher>();
}

} // namespace quelvaris

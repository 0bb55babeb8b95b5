#pragma once
// What the App library needs of the platform. The host implements these and registers them at
// start; tests register fakes only where the real one would print paper or open a browser.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/task.h"

namespace quelvaris {

// Reading a key stored with another type.
class PreferencesTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The persistent key-value store of the user's choices.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual Task<std::optional<std::string>> getString(std::string key) = 0;
    virtual Task<std::optional<std::int64_t>> getInt(std::string key) = 0;
    virtual Task<std::optional<bool>> getBool(std::string key) = 0;
    virtual Task<> setString(std::string key, std::string value) = 0;
    virtual Task<> setInt(std::string key, std::int64_t value) = 0;
    virtual Task<> setBool(std::string key, bool value) = 0;
    virtual Task<> remove(std::string key) = 0;
};

// Opens an address in the default browser.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Whether some application accepts the address.
    virtual bool canLaunch(const std::string& url) = 0;
    // Completes when the browser was asked; throws when it could not be.
    virtual Task<> launch(std::string url) = 0;
};

// The system's print service for PDF documents.
class PdfPrinter {
public:
    virtual ~PdfPrinter() = default;
    // Prints the document as it is, with the user's printer and paper choices. Throws for bytes
    // that are not a PDF.
    virtual Task<> printPdf(Bytes pdf, std::string jobName) = 0;
};

// The running application's own version and build number.
class PackageInfo {
public:
    virtual ~PackageInfo() = default;
    virtual std::string version() const = 0;
    virtual std::string buildNumber() const = 0;
};

// Starts an operating-system command without a shell.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Throws when the command could not be started.
    virtual void start(const std::vector<std::string>& argv) = 0;
};

// The push-messaging project settings.
struct PushOptions {
    std::string apiKey;
    std::string appId;
    std::string senderId;
    std::string projectId;
    std::string storageBucket;
};

// The push-messaging service. Nothing on this platform receives pushes: the service only takes the
// project settings.
class PushMessaging {
public:
    virtual ~PushMessaging() = default;
    virtual Task<> initializeApp(PushOptions options) = 0;
    virtual bool initialized() const = 0;
};

// The plug-ins registered by the host, in the order of registration.
struct Plugins {
    std::vector<std::string> registered;
    std::unique_ptr<PushMessaging> pushMessaging;
    std::unique_ptr<PackageInfo> packageInfo;
    std::unique_ptr<PdfPrinter> pdfPrinter;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<UrlLauncher> urlLauncher;
    std::unique_ptr<ProcessLauncher> processLauncher;
};

// The registry the App library reads; set once by the entry (or by a test) before anything asks.
Plugins& plugins();
void setPlugins(Plugins* registry);

} // namespace quelvaris

#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace quelvaris {

// A manifest member of the wrong type where the manifest allows the member to be absent.
class ManifestTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The update manifest as the app reads it: this build's download lies under "platforms" → "linux".
struct UpdateInfo {
    std::string version;
    std::int64_t build = 0;
    std::string url;
    std::optional<std::string> sha256;
    std::optional<std::int64_t> size;
    bool mandatory = false;
    std::map<std::string, std::string> notes;

    // None when a required member is missing or wrong; throws ManifestTypeError for a wrongly typed
    // optional member.
    static std::optional<UpdateInfo> fromJson(const nlohmann::json& manifest);

    // The notes for the language, falling back to Spanish and then English only when the language
    // has no entry at all; none when the chosen entry is blank.
    std::optional<std::string> notasPara(const std::string& idioma) const;

    // The plain file name the installer is saved under.
    std::string nombreFichero() const;
};

} // namespace quelvaris

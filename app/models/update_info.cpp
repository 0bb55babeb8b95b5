/*
 * Reads the update manifest into an UpdateInfo and derives from it the notes to show and the file
 * name to save the download under. fromJson walks the JSON through the local helpers member and
 * integer. It returns none when a required member is missing or wrong, and throws
 * ManifestTypeError for a wrongly typed optional one. notasPara picks one language's notes and
 * trims them. nombreFichero takes the url's last path segment, unescaped, or nombrePorDefecto.
 */
#include "models/update_info.h"

#include <glib.h>
#include <nlohmann/json.hpp>

#include "core/gobject.h"

namespace quelvaris {

namespace {

// The key under "platforms" whose entry holds this build's download.
constexpr const char* platformEntry = "linux";
// The name used whenever the url yields no usable last segment.
constexpr const char* nombrePorDefecto = "quelvaris-update";

// A JSON integer that fits the 64-bit signed range; reals such as 42.0 are not integers.
std::optional<std::int64_t> integer(const nlohmann::json& value) {
    // A non-negative JSON integer may be stored unsigned; above INT64_MAX it has no int64 form, so
    // 2^63 gives none.
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

// Callers check is_object first; the pointer is valid only while the JSON it points into lives.
const nlohmann::json* member(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Unicode white space at both ends removed, as the notes may come from any editor.
std::string trim(const std::string& text) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // Invalid UTF-8 comes back untouched, since stepping by characters needs valid sequences.
    if (!g_utf8_validate(begin, static_cast<gssize>(text.size()), nullptr))
        return text;
    while (begin < end && g_unichar_isspace(g_utf8_get_char(begin)))
        begin = g_utf8_next_char(begin);
    // Walks back one character at a time; since end > begin there is always a previous character
    // at or after begin.
    while (end > begin) {
        const char* last = g_utf8_find_prev_char(begin, end);
        if (!g_unichar_isspace(g_utf8_get_char(last)))
            break;
        end = last;
    }
    // E.g. "\t Notas \n" gives "Notas".
    return std::string(begin, end);
}

} // namespace

std::optional<UpdateInfo> UpdateInfo::fromJson(const nlohmann::json& manifest) {
    if (!manifest.is_object())
        return std::nullopt;
    auto* platforms = member(manifest, "platforms");
    if (!platforms || !platforms->is_object())
        return std::nullopt;
    auto* download = member(*platforms, platformEntry);
    if (!download || !download->is_object())
        return std::nullopt;
    auto* url = member(*download, "url");
    // An empty url counts as missing.
    if (!url || !url->is_string() || url->get_ref<const std::string&>().empty())
        return std::nullopt;
    auto* buildValue = member(manifest, "build");
    // "build" is required: a missing, real or out-of-range value such as 42.0 or 2^63 gives none.
    auto build = buildValue ? integer(*buildValue) : std::nullopt;
    if (!build)
        return std::nullopt;

    UpdateInfo info;
    info.build = *build;
    info.url = url->get<std::string>();

    // A null optional member counts as absent.
    if (auto* version = member(manifest, "version"); version && !version->is_null()) {
        if (!version->is_string())
            throw ManifestTypeError("\"version\" is not a string");
        info.version = version->get<std::string>();
    }
    if (auto* sha = member(*download, "sha256"); sha && !sha->is_null()) {
        if (!sha->is_string())
            throw ManifestTypeError("\"sha256\" is not a string");
        info.sha256 = sha->get<std::string>();
    }
    if (auto* size = member(*download, "size"); size && !size->is_null()) {
        // A size that is present but not an int64, such as 12.5 or "12", throws.
        info.size = integer(*size);
        if (!info.size)
            throw ManifestTypeError("\"size\" is not an integer");
    }
    auto* mandatory = member(manifest, "mandatory");
    // Anything but a true boolean, including the string "true", leaves it false.
    info.mandatory = mandatory && mandatory->is_boolean() && mandatory->get<bool>();
    if (auto* notes = member(manifest, "notes"); notes && notes->is_object()) {
        for (auto& [code, text] : notes->items())
            info.notes[code] = text.is_string() ? text.get<std::string>() : text.dump();
    }
    return info;
}

std::optional<std::string> UpdateInfo::notasPara(const std::string& idioma) const {
    // The first code with an entry decides even when blank: idioma "it" with notes {"it": "  ",
    // "es": "Hola"} gives none.
    for (const char* code : {idioma.c_str(), "es", "en"}) {
        auto it = notes.find(code);
        if (it == notes.end())
            continue;
        auto text = trim(it->second);
        if (text.empty())
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

std::string UpdateInfo::nombreFichero() const {
    // The path is kept escaped so that an escaped slash stays inside its segment.
    auto uri = CPtr<GUri, g_uri_unref>(g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED_PATH, nullptr));
    if (!uri)
        return nombrePorDefecto;
    std::string path = g_uri_get_path(uri.get());
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the segment.
    auto segment = path.substr(path.rfind('/') + 1);
    // A decoded slash or NUL makes the name invalid: unescaping gives null.
    GCharPtr name(g_uri_unescape_string(segment.c_str(), "/"));
    // An empty segment, as from a url ending in '/', or a dot name falls back; "/dl/app%20v2.tar"
    // gives "app v2.tar".
    if (!name || !*name || std::string_view(name.get()) == "." ||
        std::string_view(name.get()) == "..")
        return nombrePorDefecto;
    return name.get();
}

} // namespace quelvaris

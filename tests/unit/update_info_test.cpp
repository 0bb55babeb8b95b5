/*
 * Checks UpdateInfo as read from an update manifest: which member types make fromJson return an
 * offer, return nothing or throw ManifestTypeError. It also checks the release-notes fallback of
 * notasPara and the file name nombreFichero takes from the download URL. manifest() builds one
 * valid document and changes a single member through a JSON pointer, so each case differs from the
 * valid one in one place.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "models/update_info.h"

using namespace quelvaris;
using nlohmann::json;

namespace {

// A valid manifest with one member replaced (or removed, with a null pointer value).
json manifest(const std::string& pointer = "", std::optional<json> value = std::nullopt) {
    // The valid base has a numeric build, notes keyed by language and a linux entry with url,
    // sha256 and size; the macos entry is a plain number, and the manifest is still offered with
    // it.
    json m = {{"version", "1.2.0"},
              {"build", 42},
              {"notes", {{"es", "A"}}},
              {"platforms",
               {{"linux", {{"url", "https://x/app.deb"}, {"sha256", "ab"}, {"size", 10}}},
                {"macos", 7}}}};
    // An empty pointer returns the base unchanged.
    if (!pointer.empty()) {
        // Assignment through the pointer also adds a member the base lacks, such as /mandatory;
        // without a value, the last token is erased from its parent object.
        if (value)
            m[json::json_pointer(pointer)] = *value;
        else
            m[json::json_pointer(pointer).parent_pointer()].erase(
                json::json_pointer(pointer).back());
    }
    return m;
}

// Offer means fromJson returns a value, Rejected means an empty result, and TypeError means a
// throw.
enum class Outcome { Offer, Rejected, TypeError };

struct ManifestCase {
    const char* name;
    json manifest;
    Outcome outcome;
};

} // namespace

TEST(UpdateInfoFromJson, AppliesTheTypeRulesOfEachMember) {
    // A missing or unusable build, platforms object, linux entry or url rejects the manifest,
    // while a wrong type for version, size or sha256 throws; a null version, an absent size and
    // sha256, and non-object notes are still offered.
    const ManifestCase cases[] = {
        {"valid", manifest(), Outcome::Offer},
        {"build as digits text", manifest("/build", "42"), Outcome::Rejected},
        {"build with a fraction part", manifest("/build", json::parse("42.0")), Outcome::Rejected},
        {"build with an exponent", manifest("/build", json::parse("4e1")), Outcome::Rejected},
        {"build beyond 64 bits", manifest("/build", json::parse("18446744073709551615")),
         Outcome::Rejected},
        {"build missing", manifest("/build"), Outcome::Rejected},
        {"platforms not an object", manifest("/platforms", json::array()), Outcome::Rejected},
        {"no linux entry", manifest("/platforms/linux"), Outcome::Rejected},
        {"linux entry not an object", manifest("/platforms/linux", "x"), Outcome::Rejected},
        {"url empty", manifest("/platforms/linux/url", ""), Outcome::Rejected},
        {"url not a string", manifest("/platforms/linux/url", 3), Outcome::Rejected},
        {"version a number", manifest("/version", 1), Outcome::TypeError},
        {"version null", manifest("/version", nullptr), Outcome::Offer},
        {"size a string", manifest("/platforms/linux/size", "10"), Outcome::TypeError},
        {"size real", manifest("/platforms/linux/size", 10.5), Outcome::TypeError},
        {"sha256 a number", manifest("/platforms/linux/sha256", 5), Outcome::TypeError},
        {"size and sha256 missing",
         manifest("/platforms/linux", json{{"url", "https://x/app.deb"}}), Outcome::Offer},
        {"notes not an object", manifest("/notes", "A"), Outcome::Offer},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.outcome) {
        case Outcome::Offer:
            EXPECT_TRUE(UpdateInfo::fromJson(c.manifest));
            break;
        case Outcome::Rejected:
            EXPECT_FALSE(UpdateInfo::fromJson(c.manifest));
            break;
        case Outcome::TypeError:
            EXPECT_THROW(UpdateInfo::fromJson(c.manifest), ManifestTypeError);
            break;
        }
    }
}

TEST(UpdateInfoFromJson, ReadsTheFieldsOfTheLinuxEntry) {
    auto info = UpdateInfo::fromJson(manifest());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, "1.2.0");
    EXPECT_EQ(info->build, 42);
    EXPECT_EQ(info->url, "https://x/app.deb");
    EXPECT_EQ(info->sha256, "ab");
    EXPECT_EQ(info->size, 10);
    EXPECT_FALSE(info->mandatory);

    auto bare = UpdateInfo::fromJson(manifest("/version"));
    // Without a version member the offer still exists, with an empty version.
    EXPECT_EQ(bare->version, "");
}

TEST(UpdateInfoFromJson, OnlyJsonTrueIsMandatory) {
    // Only the JSON boolean true counts; the string "true", 1 and null all read as false.
    for (auto [value, mandatory] : std::vector<std::pair<json, bool>>{
             {true, true}, {false, false}, {"true", false}, {1, false}, {nullptr, false}}) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(UpdateInfo::fromJson(manifest("/mandatory", value))->mandatory, mandatory);
    }
}

TEST(UpdateInfoFromJson, NotesKeepTheirPlainTextForm) {
    auto info = UpdateInfo::fromJson(
        manifest("/notes", json{{"es", "Texto"}, {"en", 3}, {"it", nullptr}, {"fr", true}}));
    // Non-string note values are kept as their JSON text, so 3 becomes "3" and null becomes
    // "null", instead of failing the manifest.
    std::map<std::string, std::string> expected{
        {"es", "Texto"}, {"en", "3"}, {"it", "null"}, {"fr", "true"}};
    EXPECT_EQ(info->notes, expected);
}

TEST(UpdateInfoNotasPara, FallsBackOnlyWhenTheLanguageHasNoEntry) {
    UpdateInfo info;
    // it has no entry, so the Spanish text is used, trimmed of its spaces and newline to "A".
    info.notes = {{"es", "  A\n"}, {"en", "B"}};
    EXPECT_EQ(info.notasPara("it"), "A");
    EXPECT_EQ(info.notasPara("en"), "B");
    EXPECT_EQ(info.notasPara("es"), "A");

    // The it entry exists but is only white space, so the result is nullopt with no fallback to
    // Spanish.
    info.notes = {{"es", "A"}, {"it", "  "}};
    EXPECT_EQ(info.notasPara("it"), std::nullopt);

    // With no Spanish entry the fallback reaches English, and a map with neither gives nullopt.
    info.notes = {{"en", "B"}};
    EXPECT_EQ(info.notasPara("it"), "B");
    info.notes = {{"fr", "C"}};
    EXPECT_EQ(info.notasPara("it"), std::nullopt);
    // No-break spaces around the text are white space too.
    info.notes = {{"es", "\u00a0A\u00a0"}};
    EXPECT_EQ(info.notasPara("es"), "A");
}

TEST(UpdateInfoNombreFichero, IsAlwaysAPlainFileName) {
    // The last path segment is percent-decoded, and query and fragment are dropped; an empty
    // segment, no path, an encoded slash, a dot-dot segment in plain or encoded form, an encoded
    // NUL or an unparseable URL all give the fixed default name.
    const std::pair<const char*, const char*> cases[] = {
        {"https://x/downloads/App%20Setup.deb", "App Setup.deb"},
        {"https://x/downloads/app.deb?token=1#f", "app.deb"},
        {"https://x/downloads/", "quelvaris-update"},
        {"https://x", "quelvaris-update"},
        {"https://x/a%2Fb.deb", "quelvaris-update"},
        {"https://x/..", "quelvaris-update"},
        {"https://x/%2E%2E", "quelvaris-update"},
        {"https://x/a%00b", "quelvaris-update"},
        {"not an address", "quelvaris-update"},
    };
    for (auto [url, name] : cases) {
        SCOPED_TRACE(url);
        UpdateInfo info;
        info.url = url;
        EXPECT_EQ(info.nombreFichero(), name);
    }
}

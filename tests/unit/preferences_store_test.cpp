/*
 * Exercises the JSON-backed preferences store through its asynchronous getters and setters, each
 * driven to completion with runTask on the main loop. Each case uses its own folder under the user
 * config directory, and freshFile empties it first, so values from an earlier run cannot leak in.
 * The cases cover typed round trips across a reopened store and type mismatches raising
 * PreferencesTypeError. They also cover unusable files being renamed aside with a broken- suffix,
 * overlapping writes, and a write error reaching the caller as GLibError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/errors.h"
#include "plugins/preferences_store.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;
namespace fs = std::filesystem;

namespace {

// Deletes the folder and returns the file path inside it without creating anything, so the store
// meets a missing file unless the case writes one.
fs::path freshFile(const std::string& name) {
    auto dir = fs::path(g_get_user_config_dir()) / name;
    fs::remove_all(dir);
    return dir / "preferences.json";
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Lists the copies the store renamed aside next to the file; only names starting with the broken-
// prefix count, so the live preferences.json is not included.
std::vector<fs::path> setAside(const fs::path& file) {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with("preferences.json.broken-"))
            found.push_back(entry.path());
    return found;
}

} // namespace

TEST(PreferencesStore, TypedValuesSurviveANewStoreAndWrongTypesAreErrors) {
    auto file = freshFile("typed");
    {
        JsonPreferencesStore store(file);
        runTask(store.setString("selected_language", "it"));
        // The value is larger than any 32-bit integer, so the round trip checks that integers keep
        // their full width.
        runTask(store.setInt("update_snooze_until", 1'800'000'000'000));
        runTask(store.setBool("welcome_shown", true));
        // Written and then removed, so the reopened store must report the key as absent rather
        // than keep the old value.
        runTask(store.setString("auth_token", "x"));
        runTask(store.remove("auth_token"));
    }
    // The first store was destroyed at the end of the block, so this second store on the same file
    // sees only what the first one persisted.
    JsonPreferencesStore store(file);
    EXPECT_EQ(runTask(store.getString("selected_language")), "it");
    EXPECT_EQ(runTask(store.getInt("update_snooze_until")), 1'800'000'000'000);
    EXPECT_EQ(runTask(store.getBool("welcome_shown")), true);
    EXPECT_EQ(runTask(store.getString("auth_token")), std::nullopt);
    EXPECT_EQ(runTask(store.getInt("missing")), std::nullopt);

    // A stored value of another type throws, while nullopt is reserved for keys that are absent.
    EXPECT_THROW(runTask(store.getInt("selected_language")), PreferencesTypeError);
    EXPECT_THROW(runTask(store.getString("welcome_shown")), PreferencesTypeError);
    EXPECT_THROW(runTask(store.getBool("update_snooze_until")), PreferencesTypeError);
}

TEST(PreferencesStore, RealNumbersAreNotIntegers) {
    auto file = freshFile("real");
    fs::create_directories(file.parent_path());
    // 42.0 is written directly rather than through setInt, to check that a JSON real with a zero
    // fraction is still not read as an integer.
    std::ofstream(file) << R"({"update_skipped_build": 42.0})";
    JsonPreferencesStore store(file);
    EXPECT_THROW(runTask(store.getInt("update_skipped_build")), PreferencesTypeError);
}

TEST(PreferencesStore, BrokenFileIsSetAsideAndTheStoreStartsEmpty) {
    // Four files that are not a usable key-value object: a truncated object, an array, a bare
    // string and an empty file.
    for (const char* broken : {"{\"selected_language\": \"en\"", "[\"en\"]", "\"en\"", ""}) {
        SCOPED_TRACE(broken);
        auto file = freshFile("broken");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << broken;
        JsonPreferencesStore store(file);
        EXPECT_EQ(runTask(store.getString("selected_language")), std::nullopt);
        auto aside = setAside(file);
        // Exactly one copy is expected, which holds because freshFile wiped the folder before each
        // round.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readAll(aside[0]), broken);
        runTask(store.setString("selected_language", "it"));
        // The next write recreates a valid object at the original path holding the new key.
        EXPECT_EQ(nlohmann::json::parse(readAll(file))["selected_language"], "it");
    }
}

TEST(PreferencesStore, WritesInFlightTogetherLeaveTheLastValue) {
    auto file = freshFile("together");
    JsonPreferencesStore store(file);
    // All twenty tasks are created before the first is run, so the file must end with the value of
    // the last one created, 19.
    std::vector<Task<>> writes;
    for (int i = 0; i < 20; ++i)
        writes.push_back(store.setInt("n", i));
    for (auto& w : writes)
        runTask(std::move(w));
    EXPECT_EQ(nlohmann::json::parse(readAll(file))["n"], 19);
    JsonPreferencesStore reopened(file);
    EXPECT_EQ(runTask(reopened.getInt("n")), 19);
}

TEST(PreferencesStore, FailedWriteIsAnErrorTheCallerSees) {
    auto dir = fs::path(g_get_user_config_dir()) / "blocked";
    fs::remove_all(dir);
    // A file where the folder should be: no write can succeed, whoever runs the test.
    std::ofstream(dir) << "";
    // Creating the store's folder fails because that path is an existing regular file.
    JsonPreferencesStore store(dir / "preferences.json");
    // The failure surfaces as a GLibError from the awaited setter rather than being swallowed.
    EXPECT_THROW(runTask(store.setBool("welcome_shown", true)), GLibError);
}

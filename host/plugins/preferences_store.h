#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/platform.h"
#include "core/signal.h"

namespace quelvaris {

// Typed values in a JSON object on disk, loaded on first use and replaced atomically on each write
// (write to a temporary file, then rename), so a crash mid-write never leaves a broken file.
class JsonPreferencesStore final : public PreferencesStore {
public:
    // The default file is $XDG_CONFIG_HOME/quelvaris/preferences.json.
    explicit JsonPreferencesStore(std::filesystem::path file = defaultPath());
    static std::filesystem::path defaultPath();

    Task<std::optional<std::string>> getString(std::string key) override;
    Task<std::optional<std::int64_t>> getInt(std::string key) override;
    Task<std::optional<bool>> getBool(std::string key) override;
    Task<> setString(std::string key, std::string value) override;
    Task<> setInt(std::string key, std::int64_t value) override;
    Task<> setBool(std::string key, bool value) override;
    Task<> remove(std::string key) override;

private:
    Task<> load();
    Task<const nlohmann::json*> lookup(const std::string& key);
    Task<> store(std::string key, nlohmann::json value);
    Task<> persist();
    void setAside(const char* why);
    void wakeWaiters();

    std::filesystem::path _file;
    nlohmann::json _values = nlohmann::json::object();
    enum class State { unloaded, loading, loaded } _state = State::unloaded;
    Event _loaded;
    SourceHandle _wake;
    // Writes go one at a time; a write that finds a later one done has nothing left to do.
    std::uint64_t _generation = 0;
    std::uint64_t _written = 0;
    bool _writing = false;
    Event _writeDone;
};

} // namespace quelvaris

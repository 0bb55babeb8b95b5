/*
 * Keeps preferences as one JSON object in memory, read from a file at first access and written
 * back whole after each change. Callers arriving while the file is read wait and are woken after
 * it. Each change takes a generation number, and persist lets one write at a time run, so a single
 * write can cover several queued changes and later callers skip writing.
 */
#include "plugins/preferences_store.h"

#include <gio/gio.h>

#include "core/async.h"
#include "core/errors.h"

namespace quelvaris {

using nlohmann::json;

JsonPreferencesStore::JsonPreferencesStore(std::filesystem::path file) : _file(std::move(file)) {}

std::filesystem::path JsonPreferencesStore::defaultPath() {
    return std::filesystem::path(g_get_user_config_dir()) / "quelvaris" / "preferences.json";
}

// When already loaded, this returns at once. While another call is reading, it waits and fails if
// that call left the store unloaded. Otherwise this call reads, and an absent file counts as empty
// preferences.
Task<> JsonPreferencesStore::load() {
    if (_state == State::loaded)
        co_return;
    if (_state == State::loading) {
        co_await _loaded.wait();
        if (_state != State::loaded)
            throw std::runtime_error("preferences could not be read");
        co_return;
    }
    _state = State::loading;
    auto file = adopt(g_file_new_for_path(_file.c_str()));
    auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
        g_file_load_contents_async(file.get(), nullptr, cb, data);
    });
    char* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    g_file_load_contents_finish(file.get(), result.get(), &contents, &length, nullptr, &error);
    GCharPtr owned(contents);
    if (error && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) {
        // Unreadable (not merely absent): nothing can be stored either; say so to every caller.
        _state = State::unloaded;
        wakeWaiters();
        GLibError::raise(error);
    }
    if (error) {
        g_error_free(error);
    } else {
        // Text that is not JSON, or JSON that is not an object, is moved aside and the store
        // starts empty, so loading still succeeds.
        auto parsed = json::parse(contents, contents + length, nullptr, false);
        if (parsed.is_discarded())
            setAside("is not valid JSON");
        else if (!parsed.is_object())
            setAside("is not a JSON object");
        else
            _values = std::move(parsed);
    }
    _state = State::loaded;
    wakeWaiters();
}

void JsonPreferencesStore::wakeWaiters() {
    // Callers that came while the file was loading go on after this one, in the order they came,
    // so that their writes apply in call order.
    // At the default priority: an idle one would starve while animations keep the frame clock busy.
    _wake = SourceHandle::idle([this] { _loaded.notifyAll(); }, G_PRIORITY_DEFAULT);
}

void JsonPreferencesStore::setAside(const char* why) {
    auto aside = _file;
    // The kept copy is named by the wall-clock time in microseconds; if the rename fails, the file
    // stays where it was and the warning says so.
    aside += ".broken-" + std::to_string(g_get_real_time());
    std::error_code ec;
    std::filesystem::rename(_file, aside, ec);
    g_warning("Preferences file %s %s; kept as %s, starting with empty preferences", _file.c_str(),
              why, ec ? "(could not be moved)" : aside.c_str());
}

Task<const json*> JsonPreferencesStore::lookup(const std::string& key) {
    co_await load();
    auto it = _values.find(key);
    // The pointer points into _values and holds only until the next change to it.
    co_return it == _values.end() ? nullptr : &*it;
}

Task<std::optional<std::string>> JsonPreferencesStore::getString(std::string key) {
    const json* v = co_await lookup(key);
    if (!v)
        co_return std::nullopt;
    // A value of the wrong JSON type throws instead of reading as absent, so callers can tell the
    // two apart.
    if (!v->is_string())
        throw PreferencesTypeError(key + " is not a text");
    co_return v->get<std::string>();
}

Task<std::optional<std::int64_t>> JsonPreferencesStore::getInt(std::string key) {
    const json* v = co_await lookup(key);
    if (!v)
        co_return std::nullopt;
    if (!v->is_number_integer())
        throw PreferencesTypeError(key + " is not an integer");
    co_return v->get<std::int64_t>();
}

Task<std::optional<bool>> JsonPreferencesStore::getBool(std::string key) {
    const json* v = co_await lookup(key);
    if (!v)
        co_return std::nullopt;
    if (!v->is_boolean())
        throw PreferencesTypeError(key + " is not a boolean");
    co_return v->get<bool>();
}

Task<> JsonPreferencesStore::store(std::string key, json value) {
    co_await load();
    // A null value means removal; remove passes json() here.
    if (value.is_null())
        _values.erase(key);
    else
        _values[key] = std::move(value);
    co_await persist();
}

Task<> JsonPreferencesStore::setString(std::string key, std::string value) {
    return store(std::move(key), json(std::move(value)));
}
Task<> JsonPreferencesStore::setInt(std::string key, std::int64_t value) {
    return store(std::move(key), json(value));
}
Task<> JsonPreferencesStore::setBool(std::string key, bool value) {
    return store(std::move(key), json(value));
}
Task<> JsonPreferencesStore::remove(std::string key) {
    return store(std::move(key), json());
}

Task<> JsonPreferencesStore::persist() {
    // With three changes in a row, the first writes generation 1 while generations 2 and 3 wait.
    // Whichever of them wakes first writes snapshot 3, and the other then finds _written ≥ its
    // generation and returns.
    const auto generation = ++_generation;
    while (_writing)
        co_await _writeDone.wait();
    if (_written >= generation)
        co_return;

    _writing = true;
    // The snapshot is taken before the text is built, so changes made while the write is in flight
    // get a higher generation and a later write.
    const auto snapshot = _generation;
    // Done clears _writing and wakes the waiters on every exit, a thrown error included, so a
    // failed write leaves no caller waiting.
    struct Done {
        JsonPreferencesStore& self;
        ~Done() {
            self._writing = false;
            self._writeDone.notifyAll();
        }
    } done{*this};

    auto dir = adopt(g_file_new_for_path(_file.parent_path().c_str()));
    GError* error = nullptr;
    if (!g_file_make_directory_with_parents(dir.get(), nullptr, &error) &&
        !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_EXISTS))
        GLibError::raise(error);
    g_clear_error(&error);

    std::string text = _values.dump(2) + "\n";
    GBytesPtr contents(g_bytes_new(text.data(), text.size()));
    // GIO replaces an existing file through a temporary one, but writes a new file in place; a
    // temporary of our own, renamed over the file, keeps every reader from seeing half a file.
    auto staging = _file;
    staging += ".new";
    auto file = adopt(g_file_new_for_path(staging.c_str()));
    auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
        g_file_replace_contents_bytes_async(file.get(), contents.get(), nullptr, FALSE,
                                            G_FILE_CREATE_PRIVATE, nullptr, cb, data);
    });
    g_file_replace_contents_finish(file.get(), result.get(), nullptr, &error);
    check(error);
    auto target = adopt(g_file_new_for_path(_file.c_str()));
    g_file_move(file.get(), target.get(), G_FILE_COPY_OVERWRITE, nullptr, nullptr, nullptr, &error);
    check(error);
    // This line is reached only after both the write and the rename succeed; on failure _written
    // stays behind, so the next persist writes again.
    _written = snapshot;
}

} // namespace quelvaris

#include "services/update_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include <glib/gstdio.h>
#include <nlohmann/json.hpp>

#include "core/async.h"
#include "core/errors.h"
#include "core/hosts.h"
#include "core/http.h"
#include "core/platform.h"
#include "core/sha256.h"
#include "core/signal.h"

namespace quelvaris {

namespace {

constexpr const char* snoozeKey = "update_snooze_until";
constexpr const char* skippedKey = "update_skipped_build";
constexpr std::int64_t snoozeMs = 86400 * 1000LL;
constexpr gsize blockSize = 64 * 1024;

[[noreturn]] void failErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The running build as a decimal integer; anything else counts as 0.
std::int64_t runningBuild() {
    std::string text = plugins().packageInfo->buildNumber();
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return 0;
    return value;
}

// The body as text by the response's charset: UTF-8 for JSON that names none, the named charset
// when iconv knows it, ISO-8859-1 otherwise. Invalid bytes throw.
std::string decodeBody(SoupMessage* message, GBytes* body) {
    GHashTable* params = nullptr;
    const char* type =
        soup_message_headers_get_content_type(soup_message_get_response_headers(message), &params);
    std::string charset;
    if (params) {
        if (auto* named = static_cast<const char*>(g_hash_table_lookup(params, "charset")))
            charset = named;
        g_hash_table_destroy(params);
    }
    if (charset.empty())
        charset =
            type && g_ascii_strcasecmp(type, "application/json") == 0 ? "UTF-8" : "ISO-8859-1";

    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
    auto convert = [&](const char* from) {
        GError* error = nullptr;
        gsize written = 0;
        GCharPtr text(
            g_convert(data, static_cast<gssize>(size), "UTF-8", from, nullptr, &written, &error));
        if (error && error->domain == G_CONVERT_ERROR &&
            error->code == G_CONVERT_ERROR_NO_CONVERSION) {
            g_error_free(error);
            return std::optional<std::string>();
        }
        quelvaris::check(error);
        return std::optional<std::string>(std::string(text.get(), written));
    };
    if (auto text = convert(charset.c_str()))
        return *text;
    return *convert("ISO-8859-1");
}

// An open file descriptor, closed when it goes.
class OutputFile {
public:
    explicit OutputFile(const std::string& path)
        : _path(path),
          _fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (_fd < 0)
            failErrno(path);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() {
        if (_fd >= 0)
            ::close(_fd);
    }

    void append(const char* data, size_t size) {
        while (size > 0) {
            ssize_t n = write(_fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failErrno(_path);
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    // Reports what a close finds, such as a full disk on a network file system.
    void close() {
        if (::close(std::exchange(_fd, -1)) != 0)
            failErrno(_path);
    }

private:
    std::string _path;
    int _fd;
};

// Only the newest installer is worth keeping: a new download clears out every other file of the
// folder, partial ones too. A file that cannot be removed is no reason to stop the download.
void borrarInstaladoresAnteriores(const std::filesystem::path& keep) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(keep.parent_path(), error), end;
         !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->path() != keep && !it->is_directory(ignored))
            std::filesystem::remove(it->path(), ignored);
    }
}

// Writes a block and adds it to the digest as it arrives, so the file is never read again to be
// verified.
void guardarBloque(OutputFile& file, Sha256& digest, GBytes* block) {
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(block, &size));
    file.append(bytes, size);
    digest.update(bytes, size);
}

} // namespace

Ref<SoupSession> newUpdateClient() {
    auto session = newHttpSession();
    // libsoup's I/O timeout fails a read that sees no data for this long.
    soup_session_set_timeout(session.get(), updateInactivityLimitSeconds);
    return session;
}

std::int64_t systemClock() {
    return g_get_real_time() / 1000;
}

UpdateService::UpdateService(Ref<SoupSession> client, Clock now,
                             std::chrono::milliseconds manifestLimit)
    : _client(std::move(client)), _now(std::move(now)), _manifestLimit(manifestLimit) {}

Task<std::optional<UpdateInfo>> UpdateService::check() {
    try {
        co_return co_await _check();
    } catch (...) {
        // Every failure means that nothing is offered; the user is told nothing.
        co_return std::nullopt;
    }
}

Task<bool> UpdateService::_snoozeActivo() {
    auto until = co_await plugins().preferences->getInt(snoozeKey);
    co_return until&& _now() < *until;
}

Task<std::optional<UpdateInfo>> UpdateService::_check() {
    if (co_await _snoozeActivo())
        co_return std::nullopt;

    // The time in the address keeps every cache on the way from answering with an old manifest.
    auto message = newRequest("GET", hosts().portalOrigin() +
                                         "/downloads/latest.json?t=" + std::to_string(_now()));
    soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Cache-Control",
                                 "no-cache");

    Cancellable cancellable;
    // The limit covers the whole exchange, body included; the source cancels until it is removed.
    auto limit = SourceHandle::timeout(_manifestLimit, [&cancellable] {
        g_cancellable_cancel(cancellable.get());
        return true;
    });
    auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
        soup_session_send_and_read_async(_client.get(), message.get(), G_PRIORITY_DEFAULT,
                                         cancellable.get(), cb, data);
    });
    GError* error = nullptr;
    GBytesPtr body(soup_session_send_and_read_finish(_client.get(), result.get(), &error));
    quelvaris::check(error);
    limit.remove();

    if (soup_message_get_status(message.get()) != SOUP_STATUS_OK)
        co_return std::nullopt;
    auto manifest = nlohmann::json::parse(decodeBody(message.get(), body.get()));
    auto info = UpdateInfo::fromJson(manifest);
    if (!info || runningBuild() >= info->build)
        co_return std::nullopt;
    if (!info->mandatory) {
        auto skipped = co_await plugins().preferences->getInt(skippedKey);
        if (skipped == info->build)
            co_return std::nullopt;
    }
    co_return info;
}

Task<> UpdateService::posponer() {
    co_await plugins().preferences->setInt(snoozeKey, _now() + snoozeMs);
}

Task<> UpdateService::omitir(const UpdateInfo& info) {
    co_await plugins().preferences->setInt(skippedKey, info.build);
}

std::string UpdateService::carpetaDescargas() {
    // Not the shared /tmp: a name there could be planted by another user and the file swapped
    // between verification and installation.
    std::string dir = std::string(g_get_user_cache_dir()) + "/quelvaris/updates";
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0)
        failErrno(dir);
    return dir;
}

Task<std::string> UpdateService::descargar(UpdateInfo info,
                                           std::function<void(std::optional<double>)> onProgress) {
    auto message = newRequest("GET", info.url);
    auto body = co_await send(_client.get(), message.get(), nullptr);
    auto status = soup_message_get_status(message.get());
    if (status != SOUP_STATUS_OK)
        throw UpdateException("Descarga fallida (HTTP " + std::to_string(status) + ")");

    const std::string path = carpetaDescargas() + "/" + info.nombreFichero();
    borrarInstaladoresAnteriores(std::filesystem::path(path));
    auto* headers = soup_message_get_response_headers(message.get());
    std::optional<std::int64_t> total = info.size;
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
        total = soup_message_headers_get_content_length(headers);

    // The digest is taken from the blocks as they are written, so the installer is never read
    // again.
    Sha256 digest;
    {
        // A failure part way leaves the partial file; the next attempt empties it.
        OutputFile file(path);
        std::int64_t received = 0;
        for (;;) {
            auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
                g_input_stream_read_bytes_async(body.get(), blockSize, G_PRIORITY_DEFAULT, nullptr,
                                                cb, data);
            });
            GError* error = nullptr;
            GBytesPtr block(g_input_stream_read_bytes_finish(body.get(), result.get(), &error));
            quelvaris::check(error);
            const gsize size = g_bytes_get_size(block.get());
            if (size == 0)
                break;
            guardarBloque(file, digest, block.get());
            received += static_cast<std::int64_t>(size);
            std::optional<double> progress;
            if (total && *total > 0)
                progress = std::clamp(static_cast<double>(received) / static_cast<double>(*total),
                                      0.0, 1.0);
            onProgress(progress);
        }
        file.close();
    }

    // An installer is never handed over unverified: no digest counts as a mismatch.
    bool valid = info.sha256 && !info.sha256->empty() &&
                 digest.hex() == GCharPtr(g_ascii_strdown(info.sha256->c_str(), -1)).get();
    if (!valid) {
        g_unlink(path.c_str());
        throw UpdateException("El instalador descargado no es válido");
    }
    co_return path;
}

Task<bool> UpdateService::instalar(std::string file) {
    plugins().processLauncher->start({"xdg-open", file});
    co_return true;
}

} // namespace quelvaris

#pragma once
#include <stdexcept>
#include <string>

#include <gio/gio.h>

namespace quelvaris {

// A GError carried as an exception through coroutines.
class GLibError : public std::runtime_error {
public:
    explicit GLibError(const GError* e)
        : std::runtime_error(e->message ? e->message : ""), domain(e->domain), code(e->code) {}
    // Consumes the error.
    [[noreturn]] static void raise(GError* e) {
        GLibError error(e);
        g_error_free(e);
        throw error;
    }
    bool matches(GQuark d, int c) const { return domain == d && code == c; }
    bool cancelled() const { return matches(G_IO_ERROR, G_IO_ERROR_CANCELLED); }

    GQuark domain;
    int code;
};

// Throws when a call reported an error through its GError** out-parameter.
inline void check(GError* e) {
    if (e)
        GLibError::raise(e);
}

} // namespace quelvaris

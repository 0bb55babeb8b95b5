#pragma once
// Owned connections to raw GObject signals and GLib sources.
//
//   _loadChanged = connectSignal<void(WebKitWebView*, WebKitLoadEvent)>(
//       view, "load-changed", [this](WebKitWebView*, WebKitLoadEvent e) { ... });
//
// The connection disconnects when it is destroyed, and is safe when the instance died first. The
// functor is freed exactly once, by GLib, when the handler goes.

#include <utility>

#include <glib-object.h>

namespace quelvaris {

// Something registered on a GObject instance under an id (a signal handler, a tick callback): taken
// off when its owner goes, and safe when the instance died first.
template <class Id, void (*Remove)(gpointer instance, Id id)> class InstanceHandle {
public:
    InstanceHandle() = default;
    InstanceHandle(gpointer instance, Id id) : _id(id) { g_weak_ref_init(&_instance, instance); }
    InstanceHandle(InstanceHandle&& other) noexcept { *this = std::move(other); }
    InstanceHandle& operator=(InstanceHandle&& other) noexcept {
        if (this != &other) {
            disconnect();
            _id = std::exchange(other._id, 0);
            gpointer instance = g_weak_ref_get(&other._instance);
            g_weak_ref_set(&_instance, instance);
            g_weak_ref_set(&other._instance, nullptr);
            if (instance)
                g_object_unref(instance);
        }
        return *this;
    }
    InstanceHandle(const InstanceHandle&) = delete;
    InstanceHandle& operator=(const InstanceHandle&) = delete;
    ~InstanceHandle() {
        disconnect();
        g_weak_ref_clear(&_instance);
    }

    void disconnect() {
        if (!_id)
            return;
        if (gpointer instance = g_weak_ref_get(&_instance)) {
            Remove(instance, _id);
            g_object_unref(instance);
        }
        g_weak_ref_set(&_instance, nullptr);
        _id = 0;
    }
    bool connected() const { return _id != 0; }

private:
    GWeakRef _instance{};
    Id _id = 0;
};

namespace detail {
inline void disconnectHandler(gpointer instance, gulong id) {
    g_signal_handler_disconnect(instance, id);
}
} // namespace detail

using SignalConnection = InstanceHandle<gulong, &detail::disconnectHandler>;

namespace detail {
template <class Sig> struct SignalThunk;
template <class R, class... A> struct SignalThunk<R(A...)> {
    template <class F> static R call(A... args, gpointer data) {
        return (*static_cast<F*>(data))(args...);
    }
    template <class F> static void destroy(gpointer data, GClosure*) {
        delete static_cast<F*>(data);
    }
};
} // namespace detail

// Sig is the handler's C signature without the trailing user data, the instance first.
template <class Sig, class F>
[[nodiscard]] SignalConnection connectSignal(gpointer instance, const char* signal, F functor) {
    using Thunk = detail::SignalThunk<Sig>;
    auto id = g_signal_connect_data(instance, signal, G_CALLBACK(&Thunk::template call<F>),
                                    new F(std::move(functor)), &Thunk::template destroy<F>,
                                    GConnectFlags{});
    return SignalConnection(instance, id);
}

// A GLib source removed when its owner goes.
class SourceHandle {
public:
    SourceHandle() = default;
    explicit SourceHandle(guint id) : _id(id) {}
    SourceHandle(SourceHandle&& other) noexcept : _id(std::exchange(other._id, 0)) {}
    SourceHandle& operator=(SourceHandle&& other) noexcept {
        if (this != &other) {
            remove();
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    ~SourceHandle() { remove(); }
    void remove() {
        if (_id)
            g_source_remove(std::exchange(_id, 0));
    }
    // For a source that ended by itself (its callback returned G_SOURCE_REMOVE).
    void forget() { _id = 0; }
    bool active() const { return _id != 0; }

private:
    guint _id = 0;
};

} // namespace quelvaris

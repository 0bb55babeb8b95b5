#pragma once
// Owned connections to raw GObject signals and GLib sources.
//
//   _loadChanged = connectSignal<void(WebKitWebView*, WebKitLoadEvent)>(
//       view, "load-changed", [this](WebKitWebView*, WebKitLoadEvent e) { ... });
//
// The connection disconnects when it is destroyed, and is safe when the instance died first. The
// functor is freed exactly once, by GLib, when the handler goes.

#include <chrono>
#include <type_traits>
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

// A GLib source (a timeout or an idle) that holds its callback and is removed when its owner goes,
// also from inside its own callback: GLib frees the callback only after it has returned.
//
//   _pulse = SourceHandle::timeout(100ms, [this] { _bar->pulse(); return true; });
//
// The callback says whether to keep running (true) or to end (false, or a callback giving void).
class SourceHandle {
public:
    SourceHandle() = default;
    template <class F>
    [[nodiscard]] static SourceHandle timeout(std::chrono::milliseconds after, F callback,
                                              int priority = G_PRIORITY_DEFAULT) {
        return attach(g_timeout_source_new(static_cast<guint>(after.count())), priority,
                      std::move(callback));
    }
    template <class F>
    [[nodiscard]] static SourceHandle idle(F callback, int priority = G_PRIORITY_DEFAULT_IDLE) {
        return attach(g_idle_source_new(), priority, std::move(callback));
    }

    SourceHandle(SourceHandle&& other) noexcept : _source(std::exchange(other._source, nullptr)) {}
    SourceHandle& operator=(SourceHandle&& other) noexcept {
        if (this != &other) {
            remove();
            _source = std::exchange(other._source, nullptr);
        }
        return *this;
    }
    SourceHandle(const SourceHandle&) = delete;
    SourceHandle& operator=(const SourceHandle&) = delete;
    ~SourceHandle() { remove(); }

    void remove() {
        if (GSource* source = std::exchange(_source, nullptr)) {
            g_source_destroy(source);
            g_source_unref(source);
        }
    }
    // False once removed or once the callback ended it.
    bool active() const { return _source && !g_source_is_destroyed(_source); }

private:
    explicit SourceHandle(GSource* source) : _source(source) {}

    template <class F> static SourceHandle attach(GSource* source, int priority, F callback) {
        g_source_set_priority(source, priority);
        g_source_set_callback(source, &call<F>, new F(std::move(callback)), &destroy<F>);
        g_source_attach(source, nullptr);
        return SourceHandle(source);
    }
    template <class F> static gboolean call(gpointer data) {
        auto& callback = *static_cast<F*>(data);
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            callback();
            return G_SOURCE_REMOVE;
        } else {
            return callback() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
        }
    }
    template <class F> static void destroy(gpointer data) { delete static_cast<F*>(data); }

    GSource* _source = nullptr;
};

} // namespace quelvaris

#pragma once
// Awaitable adapters for GIO-style asynchronous calls (start with a callback, end with _finish).
//
//   auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
//       g_file_load_contents_async(file, cancellable, cb, data);
//   });
//   g_file_load_contents_finish(file, result.get(), ...);

#include <coroutine>
#include <utility>

#include <gio/gio.h>

#include "core/gobject.h"

namespace quelvaris {

template <class Start> class GioCall {
public:
    explicit GioCall(Start start) : _start(std::move(start)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        _handle = h;
        _start(&GioCall::ready, this);
    }
    Ref<GAsyncResult> await_resume() noexcept { return std::move(_result); }

private:
    static void ready(GObject*, GAsyncResult* result, gpointer self) {
        auto* call = static_cast<GioCall*>(self);
        call->_result = retain(result);
        call->_handle.resume();
    }

    Start _start;
    std::coroutine_handle<> _handle;
    Ref<GAsyncResult> _result;
};

template <class Start> GioCall<Start> gioCall(Start start) {
    return GioCall<Start>(std::move(start));
}

// Cancels its operations when its owner goes.
class Cancellable {
public:
    Cancellable() = default;
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;
    ~Cancellable() { g_cancellable_cancel(_c.get()); }
    GCancellable* get() const { return _c.get(); }

private:
    Ref<GCancellable> _c = adopt(g_cancellable_new());
};

} // namespace quelvaris

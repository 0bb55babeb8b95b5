#pragma once
// Coroutines on the GLib main context.
//
// A Task starts eagerly, like an async function that runs until its first wait, and carries its
// result or exception to whoever awaits it. It may be dropped un-awaited (fire and forget): the
// coroutine still runs to its end and frees itself. Everything resumes on the thread that owns the
// default main context; there are no worker threads.
//
// GCC 12 destroys a lambda written inside a co_await expression twice (its other temporaries
// once): a lambda that captures anything with a destructor is named before the co_await.

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <glib.h>

#include "core/signal.h"

namespace quelvaris {

namespace detail {

template <class T> struct TaskState {
    std::variant<std::monostate, T, std::exception_ptr> outcome;
    std::coroutine_handle<> continuation;
    bool done = false;
    T take() {
        if (auto* e = std::get_if<std::exception_ptr>(&outcome))
            std::rethrow_exception(*e);
        return std::move(std::get<T>(outcome));
    }
};

template <> struct TaskState<void> {
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    bool done = false;
    void take() {
        if (error)
            std::rethrow_exception(error);
    }
};

template <class T> struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }

    // The frame frees itself at the end and hands control to the awaiter, if there is one.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto state = h.promise().state;
            h.destroy();
            state->done = true;
            if (auto next = std::exchange(state->continuation, {}))
                return next;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

} // namespace detail

template <class T = void> class [[nodiscard]] Task {
public:
    struct promise_type : detail::PromiseBase<T> {
        Task get_return_object() { return Task(this->state); }
        void return_value(T value) { this->state->outcome.template emplace<1>(std::move(value)); }
        void unhandled_exception() {
            this->state->outcome.template emplace<2>(std::current_exception());
        }
    };

    bool done() const { return _state->done; }
    // The outcome of a finished task, for code outside coroutines (its exception is rethrown).
    T result() { return _state->take(); }

    auto operator co_await() && noexcept { return Awaiter{_state}; }
    auto operator co_await() & noexcept { return Awaiter{_state}; }

private:
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->continuation = h; }
        T await_resume() { return state->take(); }
    };

    std::shared_ptr<detail::TaskState<T>> _state;
};

template <> class [[nodiscard]] Task<void> {
public:
    struct promise_type : detail::PromiseBase<void> {
        Task get_return_object() { return Task(this->state); }
        void return_void() {}
        void unhandled_exception() { this->state->error = std::current_exception(); }
    };

    bool done() const { return _state->done; }
    // The outcome of a finished task, for code outside coroutines (its exception is rethrown).
    void result() { _state->take(); }

    auto operator co_await() && noexcept { return Awaiter{_state}; }
    auto operator co_await() & noexcept { return Awaiter{_state}; }

private:
    explicit Task(std::shared_ptr<detail::TaskState<void>> state) : _state(std::move(state)) {}

    struct Awaiter {
        std::shared_ptr<detail::TaskState<void>> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->continuation = h; }
        void await_resume() { state->take(); }
    };

    std::shared_ptr<detail::TaskState<void>> _state;
};

// Starts a task whose outcome nobody awaits.
inline void detach(Task<> task) {
    (void)task;
}

// Waits on the main context for the given time.
class sleep_for {
public:
    explicit sleep_for(std::chrono::milliseconds duration) : _duration(duration) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        _timer = SourceHandle::timeout(_duration, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}

private:
    std::chrono::milliseconds _duration;
    SourceHandle _timer;
};

// Wakes every coroutine waiting on it each time it is notified.
class Event {
public:
    auto wait() {
        struct Awaiter {
            Event& event;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) { event._waiters.push_back(h); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }
    void notifyAll() {
        auto waiters = std::move(_waiters);
        _waiters.clear();
        for (auto h : waiters)
            h.resume();
    }

private:
    std::vector<std::coroutine_handle<>> _waiters;
};

// "Still shown": an owner holds a Lifetime; a coroutine that works for it keeps an Alive and checks
// it after every wait.
class Alive {
public:
    explicit operator bool() const { return !_token.expired(); }

private:
    friend class Lifetime;
    explicit Alive(std::weak_ptr<const char> token) : _token(std::move(token)) {}
    std::weak_ptr<const char> _token;
};

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    Alive alive() const { return Alive(_token); }

private:
    std::shared_ptr<const char> _token = std::make_shared<const char>('\0');
};

} // namespace quelvaris

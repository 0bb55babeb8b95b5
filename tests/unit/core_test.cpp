/*
 * Exercises the core runtime: eager coroutine tasks driven by a test main loop, GIO async calls
 * bridged into those tasks, reference-counted GObject wrappers, owned signal connections and
 * main-loop sources, and lazily built providers. The task tests check where a body stops, how
 * results and exceptions travel to the awaiter, and that arguments and captures are destroyed
 * exactly once. The ownership tests read ref_count and shared_ptr use counts to prove that each
 * wrapper drops what it holds when its owner goes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/async.h"
#include "core/errors.h"
#include "core/gobject.h"
#include "core/provider_scope.h"
#include "core/signal.h"
#include "core/task.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

// Suspends on a timer, so its value arrives only once the main loop runs.
Task<int> later(int value, std::chrono::milliseconds delay) {
    co_await sleep_for{delay};
    co_return value;
}

// Throws after its first wait, so the exception is held by the task and rethrown where the task is
// awaited.
Task<int> failing() {
    co_await sleep_for{1ms};
    throw std::runtime_error("boom");
}

// Awaits two tasks in sequence, 2 after 5 ms and then 3 after 1 ms, giving 5.
Task<int> sum() {
    int a = co_await later(2, 5ms);
    int b = co_await later(3, 1ms);
    co_return a + b;
}

} // namespace

TEST(Task, StartsEagerlyAndRunsUntilItsFirstWait) {
    std::vector<std::string> steps;
    auto body = [&]() -> Task<> {
        steps.push_back("started");
        co_await sleep_for{1ms};
        steps.push_back("resumed");
    };
    // Calling the coroutine runs its body at once up to the first co_await, so only "started" is
    // logged before any loop turn.
    auto task = body();
    EXPECT_EQ(steps, std::vector<std::string>{"started"});
    EXPECT_FALSE(task.done());
    // runTask turns the loop until the task completes, and by then the body has resumed past its
    // wait.
    runTask(std::move(task));
    EXPECT_EQ(steps, (std::vector<std::string>{"started", "resumed"}));
}

TEST(Task, AwaitedResultsAndExceptionsReachTheAwaiter) {
    EXPECT_EQ(runTask(sum()), 5);
    auto rethrow = []() -> Task<std::string> {
        try {
            co_await failing();
        } catch (const std::runtime_error& e) {
            co_return e.what();
        }
        co_return "";
    };
    EXPECT_EQ(runTask(rethrow()), "boom");
    EXPECT_THROW(runTask(failing()), std::runtime_error);
}

namespace {

// Counts the live copies of itself; its text is long enough to live on the heap, so that a second
// destruction is a double free under AddressSanitizer.
struct Counted {
    // This count is never reset between tests, so each test that makes Counted objects ends by
    // expecting it back at 0.
    static inline int live = 0;
    std::string text;
    explicit Counted(std::string t) : text(std::move(t)) { ++live; }
    Counted(const Counted& other) : text(other.text) { ++live; }
    Counted(Counted&& other) noexcept : text(std::move(other.text)) { ++live; }
    ~Counted() { --live; }
};

Task<std::string> failsWith(Counted counted, std::string more, bool wait) {
    if (wait)
        co_await sleep_for{1ms};
    throw std::runtime_error(counted.text + more);
}

} // namespace

TEST(Task, TemporariesOfAnAwaitedExpressionAreDestroyedOnceWhenItThrows) {
    // Temporary arguments and a temporary task in one co_await expression, failing before and
    // after its first wait.
    auto body = []() -> Task<int> {
        int caught = 0;
        for (bool wait : {false, true}) {
            try {
                // The first pass throws before failsWith reaches a wait, inside the call that
                // starts it, and the second pass throws after resuming. In both passes the
                // temporary Counted, the string and the task must each be destroyed once.
                co_await failsWith(Counted(std::string(64, 'a')), std::string(64, 'b'), wait);
            } catch (const std::runtime_error& e) {
                // Each message is 64 a's plus 64 b's, 128 characters in all, so two caught
                // failures give 2.
                caught += std::string(e.what()).size() == 128;
            }
        }
        co_return caught;
    };
    EXPECT_EQ(runTask(body()), 2);
    EXPECT_EQ(Counted::live, 0);
}

TEST(Task, ANamedCallbackOfAnAwaitedCallIsDestroyedOnce) {
    auto awaited = [](std::function<std::size_t()> f) -> Task<std::size_t> {
        co_await sleep_for{1ms};
        co_return f();
    };
    auto body = [&]() -> Task<std::size_t> {
        Counted counted(std::string(64, 'c'));
        // The lambda copies counted, and passing the lambda as a std::function copies it again;
        // every copy must be gone by the end.
        auto callback = [counted] { return counted.text.size(); };
        co_return co_await awaited(callback);
    };
    EXPECT_EQ(runTask(body()), 64u);
    EXPECT_EQ(Counted::live, 0);
}

TEST(Task, AwaitingAFinishedTaskDoesNotSuspend) {
    auto ready = []() -> Task<int> { co_return 7; };
    auto task = ready();
    EXPECT_TRUE(task.done());
    // Awaiting a task that has already finished resumes straight away, so outer also completes
    // with no loop turn.
    auto outer = [](Task<int> t) -> Task<int> { co_return co_await t; };
    auto result = outer(std::move(task));
    EXPECT_TRUE(result.done());
    EXPECT_EQ(result.result(), 7);
}

TEST(Task, DroppedTaskStillRunsToItsEnd) {
    bool finished = false;
    auto body = [](bool& flag) -> Task<> {
        co_await sleep_for{5ms};
        flag = true;
    };
    // detach lets the dropped task keep running, and runUntil turns the loop until the flag is
    // set, reporting whether it was.
    detach(body(finished));
    EXPECT_TRUE(runUntil([&] { return finished; }));
}

TEST(Task, OwnerDestroyedDuringAWaitStopsTheCoroutine) {
    struct Screen {
        Lifetime lifetime;
        int state = 0;
        Task<> work(bool& reachedEnd) {
            // The token is taken before the wait; after the wait, the coroutine may touch members
            // only if the owner still exists.
            auto alive = lifetime.alive();
            co_await sleep_for{10ms};
            if (!alive)
                co_return;
            state = 1;
            reachedEnd = true;
        }
    };
    bool reachedEnd = false;
    auto screen = std::make_unique<Screen>();
    auto task = screen->work(reachedEnd);
    // Destroying the owner mid-wait makes the token false, so the body returns without writing
    // state.
    screen.reset();
    runTask(std::move(task));
    EXPECT_FALSE(reachedEnd);
}

TEST(Task, EventWakesEveryWaiter) {
    Event event;
    int woken = 0;
    auto waiter = [](Event& e, int& n) -> Task<> {
        co_await e.wait();
        ++n;
    };
    auto a = waiter(event, woken);
    auto b = waiter(event, woken);
    EXPECT_EQ(woken, 0);
    // notifyAll resumes both waiters inside the call itself: the count is 2 with no loop turn in
    // between.
    event.notifyAll();
    EXPECT_EQ(woken, 2);
    EXPECT_TRUE(a.done() && b.done());
}

TEST(Async, GioCallGivesTheResultAndErrorsBecomeExceptions) {
    auto read = [](std::string path) -> Task<std::string> {
        auto file = adopt(g_file_new_for_path(path.c_str()));
        // gioCall hands the GIO callback and its data to the lambda, and resumes with the async
        // result once that callback fires.
        auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
            g_file_load_contents_async(file.get(), nullptr, cb, data);
        });
        char* contents = nullptr;
        gsize length = 0;
        GError* error = nullptr;
        g_file_load_contents_finish(file.get(), result.get(), &contents, &length, nullptr, &error);
        // check turns a set GError into a GLibError exception, which the missing-file case catches
        // as not-found and not cancelled.
        check(error);
        GCharPtr owned(contents);
        co_return std::string(contents, length);
    };
    auto path = std::string(g_get_user_config_dir()) + "/gio-call.txt";
    ASSERT_TRUE(g_file_set_contents(path.c_str(), "hello", -1, nullptr));
    EXPECT_EQ(runTask(read(path)), "hello");
    try {
        runTask(read(path + ".missing"));
        FAIL() << "no error";
    } catch (const GLibError& e) {
        EXPECT_TRUE(e.matches(G_IO_ERROR, G_IO_ERROR_NOT_FOUND));
        EXPECT_FALSE(e.cancelled());
    }
}

TEST(Async, CancellableCancelsWhenItsOwnerGoes) {
    auto cancellable = std::make_unique<Cancellable>();
    auto c = retain(cancellable->get());
    EXPECT_FALSE(g_cancellable_is_cancelled(c.get()));
    // Destroying the Cancellable wrapper cancels its GCancellable, and the retained reference
    // keeps the object alive so that can be observed.
    cancellable.reset();
    EXPECT_TRUE(g_cancellable_is_cancelled(c.get()));
}

TEST(Ownership, AdoptRetainSinkAndCopiesKeepTheCountRight) {
    GObject* raw = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    g_object_add_weak_pointer(raw, reinterpret_cast<gpointer*>(&raw));
    {
        auto owner = adopt(raw);
        auto extra = retain(owner.get());
        Ref<GObject> copy = extra;
        Ref<GObject> moved = std::move(copy);
        EXPECT_FALSE(copy);
        // adopt takes the creation reference, retain adds one, the copy adds one, and the move
        // passes the copy's reference on, giving 3.
        EXPECT_EQ(raw->ref_count, 3u);
        GObject* released = moved.release();
        // release hands out its reference without dropping it, so the count stays 3 until the
        // unref below.
        EXPECT_EQ(raw->ref_count, 3u);
        g_object_unref(released);
    }
    // The weak pointer set on raw is cleared when the last reference goes, which proves that owner
    // and extra dropped theirs.
    EXPECT_EQ(raw, nullptr);

    GInitiallyUnowned* floating =
        G_INITIALLY_UNOWNED(g_object_new(G_TYPE_INITIALLY_UNOWNED, nullptr));
    {
        // sink takes the floating reference as its own, so the object is no longer floating and
        // holds one reference.
        auto sunk = sink(floating);
        EXPECT_FALSE(g_object_is_floating(sunk.get()));
        EXPECT_EQ(G_OBJECT(sunk.get())->ref_count, 1u);
    }

    GCharPtr text(g_strdup("freed by g_free"));
    // These are freed through g_free and g_error_free at the end of the scope, and only a leak
    // checker would see a miss.
    CPtr<GError, g_error_free> error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "x"));
    EXPECT_STREQ(text.get(), "freed by g_free");
}

TEST(Signals, ConnectionDisconnectsFreesItsFunctorOnceAndSurvivesItsInstance) {
    auto counter = std::make_shared<int>(0);
    auto emitter = adopt(g_cancellable_new());
    {
        auto connection = connectSignal<void(GCancellable*)>(
            emitter.get(), "cancelled", [counter](GCancellable*) { ++*counter; });
        // The connection holds a copy of the lambda, and through it a second owner of counter.
        EXPECT_EQ(counter.use_count(), 2);
        SignalConnection moved = std::move(connection);
        EXPECT_FALSE(connection.connected());
        EXPECT_TRUE(moved.connected());
        g_cancellable_cancel(emitter.get());
        EXPECT_EQ(*counter, 1);
    }
    // Disconnected: the functor (and its copy of the counter) is gone.
    EXPECT_EQ(counter.use_count(), 1);

    SignalConnection outlived;
    {
        auto shortLived = adopt(g_cancellable_new());
        // The emitter dies while the connection lives on, and its functor is freed with it; a
        // later disconnect must still leave the connection unconnected.
        outlived = connectSignal<void(GCancellable*)>(shortLived.get(), "cancelled",
                                                      [counter](GCancellable*) { ++*counter; });
    }
    EXPECT_EQ(counter.use_count(), 1);
    outlived.disconnect();
    EXPECT_FALSE(outlived.connected());
}

TEST(Signals, SourceHandleOwnsItsCallbackAndEndsWithItsOwner) {
    auto counter = std::make_shared<int>(0);
    {
        // Returning true keeps the timeout repeating, and waiting for more than one tick shows
        // that it does.
        auto source = SourceHandle::timeout(1ms, [counter] {
            ++*counter;
            return true;
        });
        SourceHandle moved = std::move(source);
        EXPECT_FALSE(source.active());
        EXPECT_TRUE(moved.active());
        ASSERT_TRUE(runUntil([&] { return *counter > 1; }, 2s));
    }
    EXPECT_EQ(counter.use_count(), 1) << "the callback goes with its owner";
    int seen = *counter;
    // Once the owning handle is gone the source stops, so there are no ticks in 20 ms.
    runFor(20ms);
    EXPECT_EQ(*counter, seen);

    // A callback that ends its source, and one that destroys its own owner while it runs.
    bool ran = false;
    // A callback that returns nothing runs once, after which the handle reports inactive, and
    // removing it afterwards must be harmless.
    auto once = SourceHandle::idle([&] { ran = true; });
    ASSERT_TRUE(runUntil([&] { return !once.active(); }, 2s));
    EXPECT_TRUE(ran);
    once.remove();
    std::optional<SourceHandle> self;
    self = SourceHandle::idle([&self, counter] {
        // The callback destroys the handle that owns it while it runs; the counter rising only
        // once shows that returning true did not keep the source alive.
        self.reset();
        ++*counter;
        return true;
    });
    ASSERT_TRUE(runUntil([&] { return !self; }, 2s));
    EXPECT_EQ(*counter, seen + 1);
}

namespace {
// Counter notifies its listeners on each bump, while Other and Logged log their destruction so the
// release order can be checked.
struct Counter : ChangeNotifier {
    int value = 0;
    void bump() {
        ++value;
        notifyListeners();
    }
};
struct Other : ChangeNotifier {
    explicit Other(std::vector<std::string>& log) : _log(log) {}
    ~Other() override { _log.push_back("other released"); }
    std::vector<std::string>& _log;
};
struct Logged : ChangeNotifier {
    explicit Logged(std::vector<std::string>& log) : _log(log) {}
    ~Logged() override { _log.push_back("logged released"); }
    std::vector<std::string>& _log;
};
} // namespace

TEST(Providers, MadeOnFirstLookupAndReleasedInReverseOrder) {
    std::vector<std::string> log;
    int made = 0;
    {
        ProviderScope scope;
        scope.declare<Logged>([&] {
            ++made;
            return std::make_shared<Logged>(log);
        });
        scope.declare<Other>([&] { return std::make_shared<Other>(log); });
        scope.declare<Counter>([] { return std::make_shared<Counter>(); });
        EXPECT_EQ(made, 0);
        EXPECT_FALSE(scope.created<Logged>());
        scope.read<Logged>();
        scope.read<Logged>();
        scope.read<Other>();
        EXPECT_EQ(made, 1);
        EXPECT_TRUE(scope.created<Logged>());
        EXPECT_FALSE(scope.created<Counter>());
        // Declaring the same type twice in one scope is a logic error.
        EXPECT_THROW(scope.declare<Other>([&] { return std::make_shared<Other>(log); }),
                     std::logic_error);
    }
    // Logged was made before Other and is released after it, and Counter was never built at all.
    EXPECT_EQ(log, (std::vector<std::string>{"other released", "logged released"}));
}

TEST(Providers, ListeningLookupFollowsChangesWhilePlainReadDoesNot) {
    ProviderScope scope;
    scope.declare<Counter>([] { return std::make_shared<Counter>(); });
    int rebuilds = 0;
    {
        sigc::trackable widget;
        // The subscription is tied to the trackable widget and calls the callback on each change
        // notification.
        scope.watch<Counter>(widget, [&] { ++rebuilds; });
        scope.read<Counter>().bump();
        EXPECT_EQ(rebuilds, 1);
    }
    // The watcher is gone: its subscription went with it.
    scope.read<Counter>().bump();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(scope.read<Counter>().hasListeners());

    auto shared = std::make_shared<Counter>();
    scope.declare<Other>([] { return std::shared_ptr<Other>(); });
    ProviderScope second;
    // A factory may return an instance that is held elsewhere, and read then returns that same
    // object.
    second.declare<Counter>([shared] { return shared; });
    EXPECT_EQ(&second.read<Counter>(), shared.get());
}

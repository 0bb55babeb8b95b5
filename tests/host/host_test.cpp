// The real program under the test's display: start, window, quit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <X11/Xlib.h>
#include <gio/gio.h>

#include "core/errors.h"
#include "core/gobject.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The built executable; the last test copies it elsewhere so it runs without the files normally
// beside it.
const fs::path program = fs::path(QUELVARIS_BINARY_DIR) / "bin" / "quelvaris";

// Runs one child process with stderr piped, so errors() can read what the program reported.
struct Program {
    Ref<GSubprocess> process;

    explicit Program(const fs::path& exe) {
        GError* error = nullptr;
        process =
            adopt(g_subprocess_new(G_SUBPROCESS_FLAGS_STDERR_PIPE, &error, exe.c_str(), nullptr));
        check(error);
    }
    // Kills the child only while it is still running, so a test stopped by a failed assertion does
    // not leave the program on the shared display.
    ~Program() {
        if (process && !g_subprocess_get_if_exited(process.get()))
            g_subprocess_force_exit(process.get());
    }
    // Returns false on timeout; the wait callback only sets the flag, and runUntil spins the main
    // loop so that callback can run.
    bool exited(std::chrono::milliseconds timeout = 20s) {
        bool done = false;
        g_subprocess_wait_async(
            process.get(), nullptr,
            [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; },
            &done);
        return runUntil([&] { return done; }, timeout);
    }
    // Only meaningful after exited() has returned true.
    int status() { return g_subprocess_get_exit_status(process.get()); }
    std::string errors() {
        char* text = nullptr;
        // Reads stderr to its end; after exit this collects everything the program wrote there.
        g_subprocess_communicate_utf8(process.get(), nullptr, nullptr, nullptr, &text, nullptr);
        GCharPtr owned(text);
        return text ? text : "";
    }
};

// Runs a command line synchronously and returns its stdout, or an empty string when it gave none.
std::string command(const std::string& line) {
    char* out = nullptr;
    g_spawn_command_line_sync(line.c_str(), &out, nullptr, nullptr, nullptr);
    GCharPtr owned(out);
    return out ? out : "";
}

// The program's main window on the X display, found by its title.
Window findMainWindow(std::chrono::milliseconds timeout = 20s) {
    Window found = 0;
    runUntil(
        [&] {
            // The anchored pattern matches only the exact title; xdotool prints decimal window
            // ids, and stoul parses the first one.
            auto text = command("xdotool search --onlyvisible --name ^Quelvaris$");
            if (!text.empty())
                found = std::stoul(text);
            return found != 0;
        },
        timeout);
    // Stays 0 on timeout, which callers assert against.
    return found;
}

// What a window manager sends when the user closes a window.
void requestClose(Window window) {
    // A separate connection to the default display; the ASSERT returns early from this void
    // function.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // Format 32 makes the data read as longs: the delete atom goes first and a timestamp second.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, X delivers the event to the client that created the window, which
    // is the program itself.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Closing the display flushes the output buffer, so the event is sent before the connection
    // ends.
    XCloseDisplay(display);
}

} // namespace

TEST(Host, CtrlQEndsTheProgramWithStatusZero) {
    Program run(program);
    Window window = findMainWindow();
    ASSERT_NE(window, 0u);
    // The sync flag waits until the window really has focus before ctrl+q is typed.
    command("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+q");
    ASSERT_TRUE(run.exited());
    EXPECT_EQ(run.status(), 0);
}

TEST(Host, ClosingTheWindowEndsTheProgramWithStatusZero) {
    Program run(program);
    Window window = findMainWindow();
    ASSERT_NE(window, 0u);
    requestClose(window);
    ASSERT_TRUE(run.exited());
    EXPECT_EQ(run.status(), 0);
}

TEST(Host, WindowKeepsTheSizeTheInterfaceResourceGives) {
    Program run(program);
    Window window = findMainWindow();
    ASSERT_NE(window, 0u);
    // Gives the window time to settle at its final size before it is measured.
    runFor(1s);
    auto geometry = command("xdotool getwindowgeometry " + std::to_string(window));
    EXPECT_NE(geometry.find("Geometry: 1280x800"), std::string::npos) << geometry;
    requestClose(window);
    run.exited();
}

TEST(Host, MissingOrBrokenAppLibraryGivesOneClearMessageAndFails) {
    // A folder that holds only a copy of the executable, so the library is not found beside it.
    auto dir = fs::path(g_get_user_cache_dir()) / "lone";
    fs::create_directories(dir);
    fs::copy_file(program, dir / "quelvaris", fs::copy_options::overwrite_existing);
    {
        Program run(dir / "quelvaris");
        ASSERT_TRUE(run.exited());
        EXPECT_NE(run.status(), 0);
        EXPECT_NE(run.errors().find("cannot load the App library"), std::string::npos);
    }
    // Now a file with the library's name that is not a shared object; the message must be the
    // same.
    std::ofstream(dir / "libApp.so") << "not a library";
    Program run(dir / "quelvaris");
    ASSERT_TRUE(run.exited());
    EXPECT_NE(run.status(), 0);
    EXPECT_NE(run.errors().find("cannot load the App library"), std::string::npos);
}

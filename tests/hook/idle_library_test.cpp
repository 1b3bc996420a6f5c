// The idle-input library loaded as the program loads it, by its full path, against an
// X server of the test's own, with input simulated through XTest.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/idle_hook.h"
#include "platform/tick_clock.h"

// Xlib's macros (None, Bool, Status...) clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using GetLastTick = uint32_t (*)();

// An Xvfb of our own, so the test needs no display from outside and shares none.
class OwnXServer {
public:
    // Other X servers may be starting on this machine at the same moment and take the
    // number ours picked: try again a few times.
    OwnXServer() {
        for (int attempt = 0; attempt < 5 && display_.empty(); ++attempt) start();
    }
    ~OwnXServer() { stop(); }
    const std::string &name() const { return display_; }

private:
    void start() {
        stop();
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            // Without -noreset the server starts afresh whenever its last client leaves:
            // connections made meanwhile fail and the idle counter starts again.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[16] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n > 0) display_ = ":" + std::string(buf, buf + n - (buf[n - 1] == '\n' ? 1 : 0));
        waitUntilItAnswers();
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    // Xvfb names its display a moment before every connection is sure to be taken.
    void waitUntilItAnswers() {
        for (int attempt = 0; attempt < 100 && !display_.empty(); ++attempt) {
            if (Display *probe = XOpenDisplay(display_.c_str())) {
                XCloseDisplay(probe);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        display_.clear();
    }

    pid_t pid_ = -1;
    std::string display_;
};

// Loads the library in a child process with the given DISPLAY (or none) and returns
// what getLastTickCount gave right after loading, as its exit status: 0 for 0, 1 for
// a tick within a second of the load, 2 for anything else, 3 when it would not load.
int loadInChild(const char *display) {
    pid_t pid = fork();
    if (pid == 0) {
        if (display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        uint32_t before = tickCount();
        void *lib = dlopen(TALVO_HOOK_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!lib) _exit(3);
        auto get = reinterpret_cast<GetLastTick>(dlsym(lib, "getLastTickCount"));
        if (!get) _exit(3);
        uint32_t value = get();
        if (value == 0) _exit(0);
        _exit(value - before <= 1000 ? 1 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(IdleLibrary, ReportsNothingWithoutADisplay) {
    EXPECT_EQ(loadInChild(nullptr), 0);
    EXPECT_EQ(loadInChild(":999"), 0);  // no server there
}

TEST(IdleLibrary, StartsAtTheLoadTimeStaysWhileIdleAndMovesOnInput) {
    OwnXServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    // Xvfb has been idle since it started; the load itself still counts as activity.
    EXPECT_EQ(loadInChild(server.name().c_str()), 1);

    setenv("DISPLAY", server.name().c_str(), 1);
    IdleHook &hook = idleHook();
    ASSERT_TRUE(hook.bind(TALVO_HOOK_PATH));
    auto get = [&hook] { return hook.lastInputTick(); };

    uint32_t atLoad = get();
    ASSERT_NE(atLoad, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(get(), atLoad) << "moved while nobody typed";

    Display *input = XOpenDisplay(server.name().c_str());
    ASSERT_NE(input, nullptr);
    XTestFakeMotionEvent(input, 0, 50, 60, CurrentTime);
    XTestFakeKeyEvent(input, XKeysymToKeycode(input, 'a'), True, CurrentTime);
    XTestFakeKeyEvent(input, XKeysymToKeycode(input, 'a'), False, CurrentTime);
    XSync(input, False);
    uint32_t afterInput = get();
    uint32_t now = tickCount();
    EXPECT_GE(afterInput - atLoad, 250u) << "input did not move the last tick";
    // On the program's clock: a loaded machine may take a while to deliver the input.
    EXPECT_LE(now - afterInput, 2000u);
    XCloseDisplay(input);
    hook.release();
}

}  // namespace

namespace {

TEST(IdleHookBinding, LoadsOnlyByFullPath) {
    IdleHook &hook = idleHook();
    EXPECT_FALSE(hook.bind(kIdleHookFileName)) << "a bare name would go through the search order";
    EXPECT_FALSE(hook.bind("relative/libTalvoHook.so"));
    EXPECT_EQ(hook.lastInputTick(), 0u);
    EXPECT_FALSE(hook.bind("/nonexistent/libTalvoHook.so"));
    // A library without the function: bound to nothing.
    EXPECT_FALSE(hook.bind("/lib/x86_64-linux-gnu/libdl.so.2"));
    EXPECT_EQ(hook.lastInputTick(), 0u);
    hook.release();
}

}  // namespace

// The real program, started as a user would start it, on the test's X display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/records.h"
#include "core/storage.h"
#include "core/user_files.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"
#include "ui/widgets/out_bar_ctrl.h"
#include "ui/widgets/zynet_model.h"

// X11 last: its macros (None, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/x_windows.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Talvo on a program folder of the test's, its standard error kept in a file.
class ProgramRun {
public:
    // In the child, standard error goes to a file truncated for each run, TALVO_HOME points the
    // program at the test's folder, and GDK is held to X11 so the window lands on the test's
    // display. If exec fails, _exit(127) ends the child without running the test process's exit
    // handlers or flushing its copied stdio buffers.
    explicit ProgramRun(const std::string &home) : errPath_(home + "/stderr.txt") {
        pid_ = fork();
        if (pid_ == 0) {
            int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            setenv("TALVO_HOME", home.c_str(), 1);
            setenv("GDK_BACKEND", "x11", 1);
            execl(TALVO_PROGRAM_PATH, TALVO_PROGRAM_PATH, static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    // A child already reaped by waitForExit is not signalled again. waitpid reaps the killed child
    // so no zombie is left.
    ~ProgramRun() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit code, or -1 when it still runs after timeout.
    int waitForExit(std::chrono::milliseconds timeout) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // WNOHANG makes this a poll: it returns 0 while the child still runs.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // A child ended by a signal reports 128 instead of an exit code.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            // Polls every 50 ms, so an exit is seen at most about 50 ms late.
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }
    void terminate() { kill(pid_, SIGTERM); }
    std::string errors() const {
        std::ifstream in(errPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string errPath_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

// The shown top-level X window with the title, waited for.
Window waitForWindow(Display *display, const std::string &title,
                     std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // findViewableXWindow yields 0 while no such window is shown. The loop retries every 100
        // ms until the deadline and then returns 0 too.
        if (Window found = findViewableXWindow(display, title)) return found;
        std::this_thread::sleep_for(100ms);
    }
    return 0;
}

// Sends a press and a release through XTest. XSync pushes both to the X server, and the 30 ms
// pause gives the program time to take the key before the next one arrives.
void tap(Display *display, KeySym sym) {
    KeyCode code = XKeysymToKeycode(display, sym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(30ms);
}

// The server must know the account and alice must be its friend. The program's own sign-in is then
// proven by alice hearing the account come online.
TEST(TalvoProgram, SignsInWithTheTypedPasswordAgainstTheTestServer) {
    TempFolder home;
    ServerProcess server(TALVO_SERVER_PATH, {});
    ASSERT_TRUE(server.waitUntilListening()) << server.output();
    TestClient alice("alice", server.port());
    alice.registerAccount();
    uint32_t uin = 0;
    std::string password;
    {
        TestClient user("user", server.port());
        user.registerAccount();
        uin = user.uin;
        password = user.password;
        user.login();
        alice.login();
        user.befriend(alice);
        user.send("logout");
    }
    // Waiting for the offline notice makes sure the online notice expected later comes from the
    // program, not from the client logged out above.
    alice.expect("onUserOffline " + std::to_string(uin));

    // The account as an earlier sign-in on this computer left it, its password under
    // the data protection the program itself uses.
    fs::create_directories(home.path() + "/config");
    // The config path ends in a slash, as does the per-account data folder named after the uin.
    setConfigDir(home.path() + "/config/");
    std::string folder = home.path() + "/" + std::to_string(uin) + "/";
    fs::create_directories(folder);
    setDataDir(folder);
    ZynOption options;
    options.flags = OPT_SOUND;
    options.host = "127.0.0.1";
    options.port = server.port();
    ASSERT_TRUE(saveOptions(options));
    ZynUser user;
    user.qid = QID(uin);
    user.passwd = password;
    ASSERT_TRUE(saveUser(user));
    // The five folders are stored in this order as the account's layout.
    ZynetModel layout(realTimers());
    for (const char *name : {"friends", "web", "groups", "strangers", "blacklist"})
        layout.addFolder(name);
    ASSERT_TRUE(saveFolders(layout));
    addAccount(QID(uin));

    ProgramRun run(home.path());
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The 20 s allows for the program's start-up before its login window is viewable.
    Window login = waitForWindow(display, "Talvo用户登录", 20s);
    ASSERT_NE(login, 0u) << run.errors();
    // The login window must hold the focus for XTest keys to reach it. The 300 ms pause lets the
    // focus change settle.
    XSetInputFocus(display, login, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(300ms);
    // From the account field to the password field, then the password and Enter.
    tap(display, XK_Tab);
    // Latin-1 keysyms equal their ASCII codes, so most characters pass as they are; only '-' is
    // mapped to its named keysym.
    for (char c : password) tap(display, c == '-' ? XK_minus : static_cast<KeySym>(c));
    tap(display, XK_Return);
    XCloseDisplay(display);

    alice.expect("onUserOnline " + std::to_string(uin));
    // SIGTERM asks for a normal exit. -1 would mean the program was still running after 10 s.
    run.terminate();
    EXPECT_NE(run.waitForExit(10s), -1);
}

// A home with no accounts shows the registration wizard's window in place of the login window.
TEST(TalvoProgram, EmptyHomeGoesStraightToTheRegistrationWizard) {
    TempFolder home;
    ProgramRun run(home.path());
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_NE(waitForWindow(display, "Talvo注册向导", 20s), 0u) << run.errors();
    XCloseDisplay(display);
    run.terminate();
    EXPECT_NE(run.waitForExit(10s), -1);
}

}  // namespace

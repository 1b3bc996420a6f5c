// The windowed program beside a minimal wx program of ours that shows one dialog,
// both started fresh in the same run on the same display: the time from exec to
// the login dialog mapped (the minimal program: its dialog), and the private memory
// after signing in to an account with 200 contacts (the minimal program: with its
// dialog shown). Both programs are watched from outside, through the X server and
// /proc. Targets: start-up at most 2x the minimal program, private memory at most
// 1.5x; reported, not judged.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_child.h"
#include "core/records.h"
#include "core/user_files.h"
#include "server/account_store.h"
#include "server/contact_store.h"
#include "tests/support/fake_timer.h"
#include "tests/support/temp_folder.h"
#include "ui/widgets/zynet_model.h"

// X11 last: its macros (None, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/x_windows.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kContacts = 200;
constexpr const char *kPassword = "bench-pass";
const std::string kLoginTitle = "Talvo用户登录";
const std::string kMinimalTitle = "minimal dialog";

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A program started with exec, its output thrown away; killed when this goes.
class Child {
public:
    Child(const char *program, const std::string &home) {
        pid_ = fork();
        if (pid_ == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            if (!home.empty()) setenv("TALVO_HOME", home.c_str(), 1);
            setenv("GDK_BACKEND", "x11", 1);
            execl(program, program, static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(50ms);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

// Private_Clean + Private_Dirty of the process in kB, or 0 when unreadable.
long privateKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    long total = 0;
    while (std::getline(in, line)) {
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) {
            total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// The private memory once it has stopped moving: two readings 300 ms apart within
// 1% of each other, or the last reading after ten seconds.
long settledPrivateKb(pid_t pid) {
    long last = privateKb(pid);
    auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(300ms);
        long now = privateKb(pid);
        if (std::labs(now - last) * 100 <= last) return now;
        last = now;
    }
    return last;
}

// The X display of the run, watching top-level windows being mapped.
class Screen {
public:
    Screen() : display_(XOpenDisplay(nullptr)) {
        // Windows come and go while they are looked at (a program ending, GTK's own
        // short-lived windows): a question about one already gone is no failure.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        if (display_) XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    }
    ~Screen() {
        if (display_) XCloseDisplay(display_);
    }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    bool ok() const { return display_ != nullptr; }

    // The viewable top-level window with the title, waited for, and when it was seen
    // mapped. Map notifications time it; a window whose title came after its mapping
    // is found by looking.
    std::optional<std::pair<Window, Clock::time_point>> waitForWindow(const std::string &title,
                                                                      Clock::duration timeout) {
        auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify && xWindowTitle(display_, event.xmap.window) == title) {
                    return std::make_pair(event.xmap.window, Clock::now());
                }
            }
            if (Window shown = findViewableXWindow(display_, title)) return std::make_pair(shown, Clock::now());
            pollfd ready{ConnectionNumber(display_), POLLIN, 0};
            poll(&ready, 1, 5);
        }
        return std::nullopt;
    }

    // Gives the window the keyboard and types the text, then Enter; the keys of the
    // text must be unshifted.
    void typeInto(Window window, const std::string &text) {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(300ms);
        tap(XK_Tab);  // from the account field past its list button to the password field
        tap(XK_Tab);
        for (char c : text) tap(c == '-' ? XK_minus : static_cast<KeySym>(c));
        tap(XK_Return);
    }

private:
    void tap(KeySym sym) {
        KeyCode code = XKeysymToKeycode(display_, sym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(30ms);
    }

    Display *display_;
};

// The test server's data folder: the user and its 200 contacts registered, all of
// them on the user's list. The user's number, or 0.
uint32_t seedServer(const std::string &folder) {
    std::string error;
    std::unique_ptr<AccountStore> accounts = AccountStore::open(folder, error);
    if (!accounts) return 0;
    InfoBlock info;
    info.nick = "bench";
    const Account *user = accounts->create(kPassword, 0, info);
    if (!user) return 0;
    uint32_t uin = user->uin;
    ContactStore lists(folder);
    for (int i = 0; i < kContacts; ++i) {
        info.nick = "contact" + std::to_string(i);
        const Account *contact = accounts->create("pw-" + info.nick, 0, info);
        if (!contact || lists.add(uin, QID(contact->uin)) != ContactStore::Change::Done) return 0;
    }
    return uin;
}

// The program's home as an earlier sign-in on this computer left it: the account's
// options, its password, and its 200 contacts in the friends folder. The contact
// numbers follow the user's, as the server gave them out.
bool seedHome(const std::string &home, uint32_t uin, uint16_t port) {
    fs::create_directories(home + "/config");
    setConfigDir(home + "/config/");
    std::string folder = home + "/" + std::to_string(uin) + "/";
    fs::create_directories(folder);
    setDataDir(folder);
    ZynOption options;
    options.host = "127.0.0.1";
    options.port = port;
    ZynUser user;
    user.qid = QID(uin);
    user.passwd = kPassword;
    if (!saveOptions(options) || !saveUser(user)) return false;
    std::vector<std::unique_ptr<ZynContact>> contacts;
    // The layout is only written down: its timers never run.
    ZynetModel layout([](std::function<void()> action) {
        return std::make_unique<FakeTimer>(std::move(action));
    });
    for (const char *name : {"friends", "web", "groups", "strangers", "blacklist"}) {
        layout.addFolder(name);
    }
    for (int i = 0; i < kContacts; ++i) {
        auto contact = std::make_unique<ZynContact>();
        contact->qid = QID(uin + 1 + static_cast<uint32_t>(i));
        contact->nick = "contact" + std::to_string(i);
        if (!saveContact(*contact)) return false;
        layout.insertContact(0, contact.get());
        contacts.push_back(std::move(contact));
    }
    if (!saveFolders(layout)) return false;
    addAccount(QID(uin));
    return true;
}

struct Figures {
    double startupMs = 0;
    long privateKb = 0;
};

double millisSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::optional<Figures> runMinimal(Screen &screen) {
    auto start = Clock::now();
    Child program(TALVO_MINIMAL_DIALOG_PATH, {});
    auto shown = screen.waitForWindow(kMinimalTitle, 30s);
    if (!shown) return std::nullopt;
    Figures figures;
    figures.startupMs = millisSince(start, shown->second);
    figures.privateKb = settledPrivateKb(program.pid());
    if (!program.running()) return std::nullopt;
    return figures;
}

// Empty with the reason when the program did not get through.
std::string runTalvo(Screen &screen, ServerChild &server, uint32_t uin, Figures &figures) {
    TempFolder home;
    if (!seedHome(home.path(), uin, server.port())) return "could not seed the program's home";
    auto start = Clock::now();
    Child program(TALVO_PROGRAM_PATH, home.path());
    auto shown = screen.waitForWindow(kLoginTitle, 60s);
    if (!shown) return "the login dialog never showed";
    figures.startupMs = millisSince(start, shown->second);
    screen.typeInto(shown->first, kPassword);
    // The account is the only one that signs in.
    if (server.waitForLine(": logged in", 30000).empty()) return "the program never signed in";
    figures.privateKb = settledPrivateKb(program.pid());
    if (!program.running()) return "the program ended after signing in";
    return {};
}

void BM_StartupAndMemory(benchmark::State &state) {
    TempFolder serverData;
    uint32_t uin = seedServer(serverData.path());
    if (uin == 0) {
        state.SkipWithError("could not seed the server's accounts");
        return;
    }
    ServerChild server({"--data", serverData.path(), "--verbose"});
    Screen screen;
    if (server.port() == 0 || !screen.ok()) {
        state.SkipWithError(screen.ok() ? "the test server did not start" : "no X display");
        return;
    }
    std::vector<double> startup, minimalStartup, memory, minimalMemory;
    for (auto _ : state) {
        std::optional<Figures> minimal = runMinimal(screen);
        if (!minimal) {
            state.SkipWithError("the minimal dialog never showed");
            break;
        }
        Figures talvo;
        std::string failure = runTalvo(screen, server, uin, talvo);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        minimalStartup.push_back(minimal->startupMs);
        minimalMemory.push_back(static_cast<double>(minimal->privateKb));
        startup.push_back(talvo.startupMs);
        memory.push_back(static_cast<double>(talvo.privateKb));
    }
    if (startup.empty()) return;
    double ms = median(startup), minimalMs = median(minimalStartup);
    double kb = median(memory), minimalKb = median(minimalMemory);
    state.counters["startup_ms"] = ms;
    state.counters["minimal_startup_ms"] = minimalMs;
    state.counters["startup_ratio"] = minimalMs > 0 ? ms / minimalMs : 0;
    state.counters["private_kb"] = kb;
    state.counters["minimal_private_kb"] = minimalKb;
    state.counters["private_ratio"] = minimalKb > 0 ? kb / minimalKb : 0;
}
BENCHMARK(BM_StartupAndMemory)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

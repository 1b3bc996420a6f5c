// The windowed program beside a minimal wx program of ours that shows one dialog with a
// label and a field of Chinese text, compared like for like on the same display: the
// display is warmed by one untimed GTK program first (the first on a fresh display pays
// a one-off probe), then the two start fresh in turn, alternating which goes first, over
// five rounds (one in a brief run), and the medians are compared. The program gets the
// folders the build puts beside it (pictures, data, sounds) and an account whose
// password it remembers; Enter signs in. Measured: the time from exec to the login dialog
// mapped (the minimal program: its dialog), and the private memory, all of it and the
// dirty part (anonymous: heaps and the like), once the main window shows its 200
// contacts with their varied faces (the minimal program: with its dialog shown), read
// once it has settled. Both programs are watched from
// outside, through the X server and /proc. Targets: start-up at most 2x the minimal
// program, private dirty memory at most 1.5x; reported, not judged. The target is on
// the dirty part because the clean part moves with the rest of the machine: a library
// page counts as private only while no other process maps it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "platform/gui/message_box.h"
#include "server/account_store.h"
#include "server/contact_store.h"
#include "tests/support/fake_timer.h"
#include "tests/support/temp_folder.h"
#include "ui/main/login_dlg.h"
#include "ui/widgets/pictures.h"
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

// The main window is captioned with the signed-in number; a pop-up the program shows a
// moment later carries the program's name instead.
std::string mainWindowTitle(uint32_t uin) {
    return std::to_string(uin);
}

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

// Where the private dirty memory lies, by kind of mapping.
struct DirtyBreakdown {
    long heapKb = 0;       // [heap]: the C library's small allocations
    long anonymousKb = 0;  // nameless mappings: large allocations, image surfaces, stacks
    long librariesKb = 0;  // the data and relocations of the shared libraries
    long otherKb = 0;      // other files, the stack, the rest
    // System V shared memory: the segments through which images go to the X server. A
    // page of them counts as private only until the server has read it, which a loaded
    // server does late.
    long xImagesKb = 0;
};

struct Memory {
    long privateKb = 0;  // Private_Clean + Private_Dirty
    long dirtyKb = 0;    // Private_Dirty
    DirtyBreakdown dirty;
};

// The process's private memory, summed over its mappings in one reading; zero when
// unreadable.
Memory privateMemory(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    Memory memory;
    DirtyBreakdown &breakdown = memory.dirty;
    long *kind = &breakdown.otherKb;
    while (std::getline(in, line)) {
        bool clean = line.rfind("Private_Clean:", 0) == 0;
        bool dirty = line.rfind("Private_Dirty:", 0) == 0;
        if (clean || dirty) {
            long kb = std::stol(line.substr(line.find(':') + 1));
            if (dirty) *kind += kb;
            memory.privateKb += kb;
            if (dirty) memory.dirtyKb += kb;
            continue;
        }
        // A mapping's header: address range, rights, offset, device, inode, name.
        std::istringstream fields(line);
        std::string range, rights, offset, device, inode, name;
        if (!(fields >> range >> rights >> offset >> device >> inode) ||
            range.find('-') == std::string::npos || line.find(':') < range.size()) {
            continue;
        }
        fields >> name;
        if (name == "[heap]") {
            kind = &breakdown.heapKb;
        } else if (name.empty()) {
            kind = &breakdown.anonymousKb;
        } else if (name.find(".so") != std::string::npos) {
            kind = &breakdown.librariesKb;
        } else if (name.rfind("/SYSV", 0) == 0) {
            kind = &breakdown.xImagesKb;
        } else {
            kind = &breakdown.otherKb;
        }
    }
    return memory;
}

// The private memory once its dirty part has stopped moving and the X server has read
// every image handed to it: three readings 300 ms apart within 1% of each other, none
// with a private page of an X image segment; or the last reading after ten seconds. The
// clean part moves with what else runs on the machine, so it decides nothing.
Memory settledMemory(pid_t pid) {
    Memory last = privateMemory(pid);
    int steady = 0;
    auto end = Clock::now() + 10s;
    while (steady < 2 && Clock::now() < end) {
        std::this_thread::sleep_for(300ms);
        Memory now = privateMemory(pid);
        bool still = std::labs(now.dirtyKb - last.dirtyKb) * 100 <= last.dirtyKb;
        steady = still && now.dirty.xImagesKb == 0 ? steady + 1 : 0;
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
            if (Window shown = findViewableXWindow(display_, title))
                return std::make_pair(shown, Clock::now());
            pollfd ready{ConnectionNumber(display_), POLLIN, 0};
            poll(&ready, 1, 5);
        }
        return std::nullopt;
    }

    // Gives the window the keyboard and presses Enter; when the key went down.
    Clock::time_point pressEnter(Window window) {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(300ms);
        return tap(XK_Return);
    }

    // Gives the window the keyboard, rests the pointer on the point that lies offset left
    // of and above the window's bottom right corner, and clicks there; when the button
    // went down.
    Clock::time_point clickFromBottomRight(Window window, wxPoint offset) {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XWindowAttributes attributes;
        int x = 0, y = 0;
        Window child = 0;
        XGetWindowAttributes(display_, window, &attributes);
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_),
                              attributes.width - offset.x, attributes.height - offset.y, &x, &y,
                              &child);
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(300ms);
        auto down = Clock::now();
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        return down;
    }

private:
    Clock::time_point tap(KeySym sym) {
        KeyCode code = XKeysymToKeycode(display_, sym);
        auto down = Clock::now();
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(30ms);
        return down;
    }

    Display *display_;
};

// Faces as people pick them: every picture is drawn, not one shared by all.
int contactFace(int contact) {
    return contact % kFaceCount;
}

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
        info.face = static_cast<uint8_t>(contactFace(i));
        const Account *contact = accounts->create("pw-" + info.nick, 0, info);
        if (!contact || lists.add(uin, QID(contact->uin)) != ContactStore::Change::Done) return 0;
    }
    return uin;
}

// The program's home as an earlier sign-in on this computer left it: the account's
// options, its remembered password, and its 200 contacts in the friends folder, beside
// the folders the build puts beside the program. The contact numbers follow the
// user's, as the server gave them out.
bool seedHome(const std::string &home, uint32_t uin, uint16_t port) {
    for (const auto &entry : fs::directory_iterator(fs::path(TALVO_BINARY_DIR) / "bin")) {
        if (!entry.is_directory()) continue;
        std::error_code error;
        fs::create_directory_symlink(entry.path(), fs::path(home) / entry.path().filename(), error);
        if (error) return false;
    }
    fs::create_directories(home + "/config");
    setConfigDir(home + "/config/");
    std::string folder = home + "/" + std::to_string(uin) + "/";
    fs::create_directories(folder);
    setDataDir(folder);
    ZynOption options;
    options.host = "127.0.0.1";
    options.port = port;
    options.flags |= OPT_SAVE_PASSWORD;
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
        contact->face = static_cast<uint8_t>(contactFace(i));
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
    Memory memory;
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
    figures.memory = settledMemory(program.pid());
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
    // The remembered password is filled in: Enter signs in.
    screen.pressEnter(shown->first);
    // The account is the only one that signs in. Its 200 contacts are read before it
    // does, and the list shows them as soon as the main window comes up.
    if (server.waitForLine(": logged in", 30000).empty()) return "the program never signed in";
    if (!screen.waitForWindow(mainWindowTitle(uin), 30s)) return "the main window never showed";
    figures.memory = settledMemory(program.pid());
    if (!program.running()) return "the program ended after signing in";
    return {};
}

// Where 登录 lies in the login dialog, from the dialog's bottom right corner: measured on
// the same dialog made here, which the same toolkit lays out alike (the buttons keep to
// the bottom right whatever the fields beside them take).
std::optional<wxPoint> loginButtonFromBottomRight() {
    TempFolder config;
    setConfigDir(config.path() + "/");
    CLoginDlg dialog(nullptr);
    dialog.Layout();
    wxWindow *login = dialog.FindWindow(IDOK);
    if (login == nullptr) return std::nullopt;
    wxRect button = login->GetRect();
    wxSize client = dialog.GetClientSize();
    return wxPoint(client.x - (button.x + button.width / 2),
                   client.y - (button.y + button.height / 2));
}

enum class SignIn { Enter, Click };

// From Enter, or from a click on 登录, to the main window mapped; empty with the reason
// when the program did not get through.
std::string timeSignIn(Screen &screen, ServerChild &server, uint32_t uin, SignIn how,
                       wxPoint loginButton, double &ms) {
    TempFolder home;
    if (!seedHome(home.path(), uin, server.port())) return "could not seed the program's home";
    Child program(TALVO_PROGRAM_PATH, home.path());
    auto shown = screen.waitForWindow(kLoginTitle, 60s);
    if (!shown) return "the login dialog never showed";
    // Its fields filled in and drawn.
    std::this_thread::sleep_for(500ms);
    auto start = how == SignIn::Enter ? screen.pressEnter(shown->first)
                                      : screen.clickFromBottomRight(shown->first, loginButton);
    auto main = screen.waitForWindow(mainWindowTitle(uin), 30s);
    if (!main) return how == SignIn::Enter ? "Enter did not sign in" : "the click did not sign in";
    ms = millisSince(start, main->second);
    return {};
}

// The test server on its seeded accounts, and the display the programs are watched on.
struct Stage {
    TempFolder serverData;
    uint32_t uin = seedServer(serverData.path());
    ServerChild server{{"--data", serverData.path(), "--verbose"}};
    Screen screen;

    // Whether programs can be run on it; the benchmark fails with the reason when not.
    bool ready(benchmark::State &state) const {
        const char *failure = uin == 0             ? "could not seed the server's accounts"
                              : server.port() == 0 ? "the test server did not start"
                              : !screen.ok()       ? "no X display"
                                                   : nullptr;
        if (failure) state.SkipWithError(failure);
        return failure == nullptr;
    }
};

int rounds = 5;

double ratio(double ours, double minimal) {
    return minimal > 0 ? ours / minimal : 0;
}

void BM_StartupAndMemory(benchmark::State &state) {
    Stage stage;
    if (!stage.ready(state)) return;
    std::vector<double> startup, minimalStartup, memory, minimalMemory, dirty, minimalDirty;
    std::vector<double> startupRatios;
    DirtyBreakdown lastTalvo, lastMinimal;
    for (auto _ : state) {
        // The first GTK program on a display pays a one-off probe that later ones skip.
        if (!runMinimal(stage.screen)) {
            state.SkipWithError("the minimal dialog never showed");
            break;
        }
        for (int round = 0; round < rounds; ++round) {
            std::optional<Figures> minimal;
            Figures talvo;
            std::string failure;
            // Alternately first, so that neither always starts on a display the other
            // has just left.
            if (round % 2 == 1) failure = runTalvo(stage.screen, stage.server, stage.uin, talvo);
            if (failure.empty()) minimal = runMinimal(stage.screen);
            if (failure.empty() && round % 2 == 0)
                failure = runTalvo(stage.screen, stage.server, stage.uin, talvo);
            if (!minimal && failure.empty()) failure = "the minimal dialog never showed";
            if (!failure.empty()) {
                state.SkipWithError(failure.c_str());
                return;
            }
            minimalStartup.push_back(minimal->startupMs);
            minimalMemory.push_back(static_cast<double>(minimal->memory.privateKb));
            minimalDirty.push_back(static_cast<double>(minimal->memory.dirtyKb));
            startup.push_back(talvo.startupMs);
            memory.push_back(static_cast<double>(talvo.memory.privateKb));
            dirty.push_back(static_cast<double>(talvo.memory.dirtyKb));
            startupRatios.push_back(ratio(talvo.startupMs, minimal->startupMs));
            lastTalvo = talvo.memory.dirty;
            lastMinimal = minimal->memory.dirty;
        }
    }
    if (startup.empty()) return;
    double ms = median(startup), minimalMs = median(minimalStartup);
    double kb = median(memory), minimalKb = median(minimalMemory);
    double dirtyKb = median(dirty), minimalDirtyKb = median(minimalDirty);
    state.counters["rounds"] = static_cast<double>(startup.size());
    state.counters["startup_ms"] = ms;
    state.counters["minimal_startup_ms"] = minimalMs;
    state.counters["startup_ratio"] = ratio(ms, minimalMs);
    state.counters["private_kb"] = kb;
    state.counters["minimal_private_kb"] = minimalKb;
    state.counters["private_ratio"] = ratio(kb, minimalKb);
    state.counters["dirty_kb"] = dirtyKb;
    state.counters["minimal_dirty_kb"] = minimalDirtyKb;
    state.counters["dirty_ratio"] = ratio(dirtyKb, minimalDirtyKb);
    auto [low, high] = std::minmax_element(startupRatios.begin(), startupRatios.end());
    std::printf(
        "medians of %zu rounds, the display warmed first, the two alternating:\n"
        "start-up      %7.0f ms, minimal dialog %7.0f ms, ratio %.2f (target <= 2.0; "
        "rounds %.2f-%.2f)\n"
        "private       %7.0f kB, minimal dialog %7.0f kB, ratio %.2f (moves with what else runs)\n"
        "private dirty %7.0f kB, minimal dialog %7.0f kB, ratio %.2f (target <= 1.5)\n",
        startup.size(), ms, minimalMs, ratio(ms, minimalMs), *low, *high, kb, minimalKb,
        ratio(kb, minimalKb), dirtyKb, minimalDirtyKb, ratio(dirtyKb, minimalDirtyKb));
    std::printf(
        "private dirty by kind, last round (kB), program / minimal dialog:\n"
        "  heap %ld / %ld, anonymous %ld / %ld, libraries %ld / %ld, other %ld / %ld\n"
        "  X image segments %ld / %ld\n",
        lastTalvo.heapKb, lastMinimal.heapKb, lastTalvo.anonymousKb, lastMinimal.anonymousKb,
        lastTalvo.librariesKb, lastMinimal.librariesKb, lastTalvo.otherKb, lastMinimal.otherKb,
        lastTalvo.xImagesKb, lastMinimal.xImagesKb);
}
BENCHMARK(BM_StartupAndMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Signing in by Enter against a pointer click on 登录, both with the remembered password:
// from the key or the button going down to the main window mapped. The two alternate,
// each in a fresh program; the medians are compared. Target: Enter within 1.2x of the
// click.
void BM_SignInByEnterAndByClick(benchmark::State &state) {
    Stage stage;
    if (!stage.ready(state)) return;
    std::optional<wxPoint> loginButton = loginButtonFromBottomRight();
    if (!loginButton) {
        state.SkipWithError("the login dialog has no 登录 button");
        return;
    }
    std::vector<double> enter, click;
    for (auto _ : state) {
        // The first GTK program on a display pays a one-off probe that later ones skip.
        if (!runMinimal(stage.screen)) {
            state.SkipWithError("the minimal dialog never showed");
            break;
        }
        for (int round = 0; round < rounds; ++round) {
            for (SignIn how : round % 2 == 0 ? std::vector{SignIn::Enter, SignIn::Click}
                                             : std::vector{SignIn::Click, SignIn::Enter}) {
                double ms = 0;
                std::string failure =
                    timeSignIn(stage.screen, stage.server, stage.uin, how, *loginButton, ms);
                if (!failure.empty()) {
                    state.SkipWithError(failure.c_str());
                    return;
                }
                (how == SignIn::Enter ? enter : click).push_back(ms);
            }
        }
    }
    double enterMs = median(enter), clickMs = median(click);
    state.counters["enter_ms"] = enterMs;
    state.counters["click_ms"] = clickMs;
    state.counters["enter_ratio"] = ratio(enterMs, clickMs);
    std::printf(
        "sign-in to the main window mapped, medians of %zu rounds, the two alternating:\n"
        "Enter %5.0f ms, click on 登录 %5.0f ms, ratio %.2f (target <= 1.2)\n",
        enter.size(), enterMs, clickMs, ratio(enterMs, clickMs));
}
BENCHMARK(BM_SignInByEnterAndByClick)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    // A brief run (the test command's smoke run asks for one) makes one round.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--benchmark_min_time=0") rounds = 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The toolkit for laying out a login dialog here (loginButtonFromBottomRight).
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}

/*
 * Checks TrayIcon with wxWidgets and with a real X tray. Two tests send taskbar events by hand
 * while setTickSource swaps in a settable fake clock, so click timing comes from fakeNow. Listener
 * records each (id, TrayMouse) report, so the tests compare whole sequences. A third test starts
 * the trayer panel through TrayHost and waits until it owns the tray selection. It finds the
 * embedded icon by walking the X window tree for _XEMBED_INFO and clicks it with xdotool under the
 * real clock.
 */
#include "ui/desktop/tray_icon.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/taskbar.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/tick_clock.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/zyn_app.h"

// Last: its macros would clash with names in the headers above.
#include <X11/Xlib.h>

// Passed to posix_spawnp so that trayer inherits this process's environment, including the display
// it connects to.
extern char **environ;

namespace {

// Read through fakeClock once SetUp makes it the tick source; each test sets it before sending
// clicks.
uint32_t fakeNow = 0;
uint32_t fakeClock() {
    return fakeNow;
}

struct Heard {
    int id;
    TrayMouse mouse;
    bool operator==(const Heard &) const = default;
};

class Listener : public TrayListener {
public:
    void OnTrayNotify(int id, TrayMouse mouse) override { heard.push_back({id, mouse}); }
    std::vector<Heard> heard;
};

void send(TrayIcon &tray, wxEventType type) {
    // The event names the icon as its object and goes straight to the icon's own handlers, as a
    // click from the desktop would.
    wxTaskBarIconEvent event(type, &tray.taskBarIcon());
    tray.taskBarIcon().ProcessEvent(event);
}

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        // Every click time in these tests is fakeNow; TearDown restores the default source so
        // later tests see real time.
        setTickSource(fakeClock);
    }
    void TearDown() override { setTickSource(nullptr); }
};

TEST_F(TrayIconTest, ReportsClicksAsPressesDoubleClicksAndRightReleases) {
    TrayIcon tray;
    Listener listener;
    tray.create(&listener, 1004);
    tray.setIcon(*theApp->GetSmallFaceIcon(0, 0));
    // The tests step the fake clock in multiples of this value, so they hold whatever the
    // desktop's double-click time is.
    const uint32_t doubleClick = DoubleClickTime();
    ASSERT_GT(doubleClick, 0u);

    fakeNow = 5000;
    // With d the double-click time: 5000 is a press, 5000 + d/2 pairs into a double click, the gap
    // of 3d makes a fresh press, and the gap of d + 1 is one past the limit, so another press. The
    // right press reports RightUp.
    send(tray, wxEVT_TASKBAR_LEFT_DOWN);
    fakeNow += doubleClick / 2;
    send(tray, wxEVT_TASKBAR_LEFT_DOWN);
    fakeNow += doubleClick * 3;
    send(tray, wxEVT_TASKBAR_LEFT_DOWN);
    fakeNow += doubleClick + 1;
    send(tray, wxEVT_TASKBAR_LEFT_DOWN);
    send(tray, wxEVT_TASKBAR_RIGHT_DOWN);

    using enum TrayMouse;
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{1004, LeftDown},
                                                  {1004, LeftDoubleClick},
                                                  {1004, LeftDown},
                                                  {1004, LeftDown},
                                                  {1004, RightUp}}));

    // A removed icon reports nothing.
    tray.destroy();
    // After destroy the right press must add nothing; the list stays at the five reports above.
    send(tray, wxEVT_TASKBAR_RIGHT_DOWN);
    EXPECT_EQ(listener.heard.size(), 5u);
}

TEST_F(TrayIconTest, KeepsPictureAndTipAndCutsTheTipTo127Characters) {
    TrayIcon tray;
    EXPECT_FALSE(tray.created());
    tray.create(nullptr, 1004);
    EXPECT_TRUE(tray.created());
    EXPECT_FALSE(tray.icon().IsOk());
    EXPECT_EQ(tray.tip(), "");

    // 12 characters of prefix plus 200 copies of one CJK character, so the expected tip is the
    // first 127 characters, counted as characters and not bytes.
    wxString longTip = wxString::FromUTF8("Talvo 10001 ") + wxString(wxUniChar(0x6D88), 200);
    tray.setTip(longTip);
    EXPECT_EQ(tray.tip(), longTip.Left(127));
    tray.setTip("Talvo 10001");
    EXPECT_EQ(tray.tip(), "Talvo 10001");
    tray.setIcon(*theApp->GetSmallFaceIcon(0, 0));
    EXPECT_TRUE(tray.icon().IsOk());
    // Only once a picture is set does the icon show in the tray.
    EXPECT_TRUE(tray.taskBarIcon().IsIconInstalled());

    tray.destroy();
    EXPECT_FALSE(tray.taskBarIcon().IsIconInstalled());
    // Changes after removal are kept but show nothing.
    tray.setTip("later");
    EXPECT_EQ(tray.tip(), "later");
    EXPECT_FALSE(tray.taskBarIcon().IsIconInstalled());

    // Made again, as applying the options does, it starts bare and shows once it has a
    // picture.
    tray.create(nullptr, 1004);
    // Creating again clears the tip that was set after removal.
    EXPECT_EQ(tray.tip(), "");
    EXPECT_FALSE(tray.taskBarIcon().IsIconInstalled());
    tray.setIcon(*theApp->GetSmallFaceIcon(1, 0));
    EXPECT_TRUE(tray.taskBarIcon().IsIconInstalled());
}

}  // namespace

namespace {

// A real tray for one test: trayer, a panel that embeds icons as the XEmbed tray
// protocol says, stopped when the object goes.
class TrayHost {
public:
    // trayer is looked up on PATH. A spawn error leaves pid_ at -1, so the destructor does
    // nothing, and the test then fails at ready() after its wait.
    TrayHost() {
        const char *argv[] = {"trayer",        "--edge",   "top",     "--align",  "left",
                              "--widthtype",   "pixel",    "--width", "96",       "--heighttype",
                              "pixel",         "--height", "32",      "--expand", "false",
                              "--SetDockType", "false",    nullptr};
        if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ)) {
            pid_ = -1;
        }
    }
    ~TrayHost() {
        if (pid_ <= 0) return;
        // Stops the panel and waits for it to exit, so no tray outlives the test.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // The tray owns its selection once it is ready for icons.
    bool ready() const {
        // Opens its own display connection on each call, so it can be polled from pumpUntil, and
        // closes it before returning.
        Display *display = XOpenDisplay(nullptr);
        if (!display) return false;
        Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
        bool owned = XGetSelectionOwner(display, selection) != 0;
        XCloseDisplay(display);
        return owned;
    }

private:
    pid_t pid_ = -1;
};

// The centre, on the screen, of the first embedded icon window under window.
std::optional<wxPoint> findEmbedded(Display *display, Window window, Atom xembedInfo) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    // Asks for at most two longs of _XEMBED_INFO. Only whether the property exists matters: a
    // nonzero type means it was set.
    XGetWindowProperty(display, window, xembedInfo, 0, 2, False, AnyPropertyType, &type, &format,
                       &items, &after, &data);
    if (data) XFree(data);
    XWindowAttributes attributes;
    // An icon window counts only when it is mapped and viewable, so a window that is not shown is
    // never clicked.
    if (type != 0 && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable) {
        int x = 0, y = 0;
        Window child = 0;
        // The window's centre is converted to root coordinates, which is what xdotool mousemove
        // needs.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                              attributes.height / 2, &x, &y, &child);
        return wxPoint(x, y);
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::optional<wxPoint> found;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        // Depth first through the children; the loop stops at the first child subtree that holds
        // an icon.
        for (unsigned i = 0; i < count && !found; ++i) {
            found = findEmbedded(display, children[i], xembedInfo);
        }
        if (children) XFree(children);
    }
    return found;
}

std::optional<wxPoint> embeddedIcon() {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return {};
    auto found = findEmbedded(display, DefaultRootWindow(display),
                              XInternAtom(display, "_XEMBED_INFO", False));
    XCloseDisplay(display);
    return found;
}

void xdotool(const std::string &arguments) {
    // The command runs through the shell and must exit with 0; the arguments appear in the failure
    // message.
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

TEST_F(TrayIconTest, InARealTrayClicksReachTheListenerAsTheMainWindowExpects) {
    // Clicks from xdotool arrive in real time, so the fake clock set by SetUp is turned off here.
    setTickSource(nullptr);
    TrayHost host;
    // Icons made before the panel owns the tray selection would have no tray to embed in.
    ASSERT_TRUE(pumpUntil([&] { return host.ready(); }, std::chrono::seconds(5)));
    TrayIcon tray;
    Listener listener;
    tray.create(&listener, 1004);
    tray.setIcon(*theApp->GetSmallFaceIcon(0, 0));
    tray.setTip("Talvo 10001");
    std::optional<wxPoint> icon;
    // The icon shows up in the window tree a little after setIcon, so the search repeats while the
    // loop runs.
    ASSERT_TRUE(
        pumpUntil([&] { return (icon = embeddedIcon()).has_value(); }, std::chrono::seconds(5)));

    using enum TrayMouse;
    xdotool("mousemove --sync " + std::to_string(icon->x) + " " + std::to_string(icon->y));
    xdotool("click 1");
    EXPECT_TRUE(pumpUntil([&] { return listener.heard.size() == 1; }));
    // Waits past the double-click time so the next click cannot pair with this one.
    pumpUntil([] { return false; }, std::chrono::milliseconds(DoubleClickTime() + 100));
    // Two clicks 60 ms apart: a press, then a double click.
    xdotool("click --repeat 2 --delay 60 1");
    EXPECT_TRUE(pumpUntil([&] { return listener.heard.size() == 3; }));
    pumpUntil([] { return false; }, std::chrono::milliseconds(DoubleClickTime() + 100));
    xdotool("click 3");
    EXPECT_TRUE(pumpUntil([&] { return listener.heard.size() == 4; }));
    EXPECT_EQ(listener.heard,
              (std::vector<Heard>{
                  {1004, LeftDown}, {1004, LeftDown}, {1004, LeftDoubleClick}, {1004, RightUp}}));
}

}  // namespace

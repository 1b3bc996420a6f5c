/*
 * Tests TrayIcon's translation of taskbar events into TrayMouse reports and its keeping of the
 * picture and tip. The fixture swaps the tick source for fakeClock, so a test sets fakeNow before
 * each event to fix the gaps between clicks. TearDown restores the default source. send builds a
 * wxTaskBarIconEvent and processes it on the icon's own wxTaskBarIcon, the same path a real click
 * takes. Listener records every report as an (id, mouse) pair for comparison.
 */
#include "ui/main/tray_icon.h"

#include <gtest/gtest.h>
#include <wx/taskbar.h>

#include <vector>

#include "platform/tick_clock.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/zyn_app.h"

namespace {

// Read by fakeClock in place of the system tick count.
uint32_t fakeNow = 0;
uint32_t fakeClock() {
    return fakeNow;
}

struct Heard {
    int id;
    TrayMouse mouse;
    // The defaulted comparison lets whole vectors of reports be compared with EXPECT_EQ.
    bool operator==(const Heard &) const = default;
};

class Listener : public TrayListener {
public:
    void OnTrayNotify(int id, TrayMouse mouse) override { heard.push_back({id, mouse}); }
    std::vector<Heard> heard;
};

void send(TrayIcon &tray, wxEventType type) {
    wxTaskBarIconEvent event(type, &tray.taskBarIcon());
    tray.taskBarIcon().ProcessEvent(event);
}

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        setTickSource(fakeClock);
    }
    void TearDown() override { setTickSource(nullptr); }
};

TEST_F(TrayIconTest, ReportsClicksAsPressesDoubleClicksAndRightReleases) {
    TrayIcon tray;
    Listener listener;
    tray.create(&listener, 1004);
    tray.setIcon(*theApp->GetSmallFaceIcon(0, 0));
    const uint32_t doubleClick = DoubleClickTime();
    ASSERT_GT(doubleClick, 0u);

    // Trace: a down at 5000 gives LeftDown. The next, half a double-click time later, gives
    // LeftDoubleClick. After three times the limit, another LeftDown follows. A gap of the limit
    // plus 1 ms is again a LeftDown, not a double click. The right down is reported as RightUp.
    fakeNow = 5000;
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
    // After destroy, events on the icon report nothing, so the count stays at the five from
    // before.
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

    // The tip is 12 ASCII characters plus 200 copies of one wide character. Left(127) counts
    // characters, not bytes.
    wxString longTip = wxString::FromUTF8("Talvo 10001 ") + wxString(wxUniChar(0x6D88), 200);
    tray.setTip(longTip);
    EXPECT_EQ(tray.tip(), longTip.Left(127));
    tray.setTip("Talvo 10001");
    EXPECT_EQ(tray.tip(), "Talvo 10001");
    tray.setIcon(*theApp->GetSmallFaceIcon(0, 0));
    EXPECT_TRUE(tray.icon().IsOk());
    EXPECT_TRUE(tray.taskBarIcon().IsIconInstalled());

    tray.destroy();
    EXPECT_FALSE(tray.taskBarIcon().IsIconInstalled());
    // Changes after removal are kept but show nothing.
    tray.setTip("later");
    EXPECT_EQ(tray.tip(), "later");
    EXPECT_FALSE(tray.taskBarIcon().IsIconInstalled());
}

}  // namespace

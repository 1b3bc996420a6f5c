/*
 * Checks the notification popup that slides up at the work area's corner. Each new popup becomes
 * CNotifyWnd::activeNotifyWnd and grows while its growth timer runs. Once grown, it either waits
 * for a click or starts a close timer for the given seconds. A later popup replaces an earlier
 * one, and wxWeakRef shows when a popup has been destroyed.
 */
#include "ui/main/notify_wnd.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "tests/support/fake_screen.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/zyn_app.h"

namespace {

using namespace std::chrono_literals;

class NotifyWndTest : public ::testing::Test {
protected:
    void SetUp() override { UseTestPictures(); }
    // Clicks any popup that is still active so it closes, and the next test starts with none.
    void TearDown() override {
        if (CNotifyWnd::activeNotifyWnd) {
            wxMouseEvent click(wxEVT_LEFT_DOWN);
            CNotifyWnd::activeNotifyWnd->ProcessWindowEvent(click);
        }
        pumpPending();
    }

    // A popup is full grown once it exists and its growth timer has stopped.
    bool grown(CNotifyWnd *wnd) { return wnd && !wnd->growTimer().isRunning(); }

    // A work area that leaves a panel at the bottom and one at the right.
    FakeScreen desk{wxSize(1280, 1024), wxRect(0, 0, 1240, 994)};
};

TEST_F(NotifyWndTest, SlidesUpAtTheWorkAreasCornerWithoutTakingTheFocus) {
    wxFrame typing(nullptr, wxID_ANY, "typing window");
    auto *field = new wxTextCtrl(&typing, wxID_ANY);
    typing.Show();
    field->SetFocus();
    pumpUntil([field] { return wxWindow::FindFocus() == field; });

    wxWeakRef<CNotifyWnd> wnd =
        new CNotifyWnd(theApp->GetLargeFaceIcon(3, 0), wxString::FromUTF8("好友 10002 上线了"), 0);
    EXPECT_EQ(CNotifyWnd::activeNotifyWnd, wnd.get());
    EXPECT_FALSE(wnd->IsShown());  // no height yet
    ASSERT_TRUE(pumpUntil([&] { return grown(wnd); }));

    EXPECT_TRUE(wnd->IsShown());
    // The work area ends at 1240 by 994, so the 200 by 50 popup sits at 1240 - 200 = 1040 and 994
    // - 50 = 944.
    EXPECT_EQ(wnd->GetScreenRect(), wxRect(1040, 944, 200, 50));
    EXPECT_EQ(wxWindow::FindFocus(), field);
    // Without seconds it stays until clicked.
    EXPECT_FALSE(wnd->closeTimer().isRunning());
    pumpUntil([] { return false; }, 500ms);
    ASSERT_TRUE(wnd);
    saveWindowShot(wnd, "notify_popup");
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    wnd->ProcessWindowEvent(click);
    EXPECT_EQ(CNotifyWnd::activeNotifyWnd, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return !wnd; }));
}

TEST_F(NotifyWndTest, ANewPopUpReplacesAGrowingOneAtOnce) {
    wxWeakRef<CNotifyWnd> first = new CNotifyWnd(nullptr, "first", 5);
    // Waits until the first popup has grown at least 10 pixels, so the second one replaces it
    // mid-growth.
    pumpUntil([&] { return first && first->GetSize().y >= 10; });
    wxWeakRef<CNotifyWnd> second = new CNotifyWnd(nullptr, "second", 5);

    EXPECT_EQ(CNotifyWnd::activeNotifyWnd, second.get());
    EXPECT_TRUE(!first || !first->IsShown());
    EXPECT_FALSE(second->IsShown());  // starts from no height
    EXPECT_TRUE(pumpUntil([&] { return !first && grown(second); }));
}

TEST_F(NotifyWndTest, ClosesItselfTheGivenSecondsAfterItIsFullGrown) {
    wxWeakRef<CNotifyWnd> wnd = new CNotifyWnd(nullptr, "one second", 1);
    ASSERT_TRUE(pumpUntil([&] { return grown(wnd); }));
    EXPECT_TRUE(wnd->closeTimer().isRunning());
    // Three seconds covers the one-second close timer with room to spare.
    EXPECT_TRUE(pumpUntil([&] { return !wnd; }, 3s));
    EXPECT_EQ(CNotifyWnd::activeNotifyWnd, nullptr);
}

}  // namespace

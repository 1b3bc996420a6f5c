/*
 * Tests the main window's desktop behaviour with nobody signed in. The fixture creates and shows a
 * CZynDlg, pumps pending events so it is laid out, and destroys it in TearDown. Fake message boxes
 * and popup menus record what would have been shown. clickCaptionButton presses and releases the
 * mouse 3 pixels inside the given caption button's rectangle. It converts that point from client
 * to screen coordinates before passing it to the window's own caption handlers.
 */
#include <gtest/gtest.h>

#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/desktop/dock_model.h"
#include "ui/desktop/tray_behaviour.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/zyn_dlg.h"

namespace {

// The main window, before anyone signs in, with its desktop parts.
class ZynDlgDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        main = new CZynDlg();
        main->Show();
        pumpPending();
    }
    void TearDown() override {
        main->Destroy();
        pumpPending();
    }
    void clickCaptionButton(int index) {
        const wxRect rect = CCaptionBtnDlg::CaptionBtnRect(main->GetSize().x, index);
        // CaptionBtnRect is computed from the window width in client coordinates. The handlers
        // receive the point in screen coordinates.
        const wxPoint at = main->ClientToScreen(rect.GetPosition() + wxPoint(3, 3));
        main->CaptionButtonDown(at);
        main->CaptionButtonUp(at);
    }

    FakeMessageBoxes boxes;
    FakePopupMenus menus;
    CZynDlg *main = nullptr;
};

TEST_F(ZynDlgDesktopTest, SizeLimitsOfTheUndecoratedWindow) {
    EXPECT_EQ(main->GetMinSize(), wxSize(DockModel::kMinWidth, DockModel::kMinHeight));
    // -1 leaves the height without an upper limit.
    EXPECT_EQ(main->GetMaxSize(), wxSize(DockModel::kMaxWidth, -1));
}

TEST_F(ZynDlgDesktopTest, ThePlusButtonOpensTheSkinMenuTheMinusButtonKeepsAWindowWithoutTray) {
    // Button index 1 opens the skin menu, whose first entry is command 1000.
    clickCaptionButton(1);
    ASSERT_EQ(menus.shown.size(), 1u);
    ASSERT_FALSE(menus.shown[0].empty());
    EXPECT_EQ(menus.shown[0][0].command, 1000);
    EXPECT_EQ(menus.shown[0][0].label, "恢复原貌");

    // No tray icon without a user: hiding would strand the window.
    clickCaptionButton(0);
    pumpPending();
    EXPECT_TRUE(main->IsShown());
}

TEST_F(ZynDlgDesktopTest, TrayClicksWithoutAUserDoNothing) {
    // The window is called through its TrayListener base, as the tray would call it. With no user,
    // neither a right release nor a double click shows a menu or a box.
    TrayListener &listener = *main;
    listener.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::RightUp);
    listener.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::LeftDoubleClick);
    EXPECT_TRUE(menus.shown.empty());
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace

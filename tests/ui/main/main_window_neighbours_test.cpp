// The main window among the windows it opens without an owner (own details, the
// find/add wizard, the message manager), as a window manager stacks and places them.
#include <gtest/gtest.h>
#include <wx/radiobut.h>

#include <chrono>

#include "core/link.h"
#include "core/records.h"
#include "core/user_files.h"
#include "platform/gui/property_sheet.h"
#include "platform/gui/screen.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/x11_facts.h"
#include "tests/ui/x_input.h"
#include "ui/app/window_slots.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/detail_windows.h"
#include "ui/history/history_windows.h"
#include "ui/history/msg_mgr_wnd.h"
#include "ui/main/zyn_dlg.h"

namespace {

using namespace std::chrono_literals;

class MainWindowNeighboursTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        setDataDir(data.path() + "/");
        InstallDetailWindows();
        InstallHistoryWindows();
    }
    void TearDown() override {
        for (wxWindow *window : wxTopLevelWindows) window->Destroy();
        pumpPending();
    }

    // The main window signed in as 10001, kept on top or not, where the user left it.
    CZynDlg *OpenMain(bool onTop) {
        auto *main = new CZynDlg();
        ZynLink &link = main->GetLink();
        link.myInfo.qid = QID(10001);
        link.myInfo.auth = AUTH_VERIFY;
        link.options.flags = onTop ? static_cast<uint32_t>(OPT_ALWAYS_ON_TOP) : 0u;
        main->ApplyOptions();
        const wxRect area = screen().workArea();
        main->Move(area.x + 400, area.y + 292);
        main->Show();
        EXPECT_TRUE(pumpUntil([&] { return findXWindow("10001").has_value(); }, 5s));
        pumpUntil([] { return false; }, 300ms);
        return main;
    }
    // A window the slot opened, once the window manager has shown it and answered its
    // placement.
    static wxTopLevelWindow *Shown(wxWindow *window) {
        auto *top = dynamic_cast<wxTopLevelWindow *>(window);
        EXPECT_NE(top, nullptr);
        if (!top) return nullptr;
        EXPECT_TRUE(pumpUntil([top] { return findXWindow(top->GetTitle()).has_value(); }, 5s));
        pumpUntil([] { return false; }, 500ms);
        return top;
    }

    TempFolder data;
    FakeMessageBoxes boxes;
};

// Kept on top, the main window would cover the windows it opens without an owner: they
// open beside it, whole in the work area.
TEST_F(MainWindowNeighboursTest, OwnerlessWindowsOpenBesideTheMainWindowUnderAWindowManager) {
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    CZynDlg *main = OpenMain(true);
    const wxRect area = screen().workArea();
    for (WindowSlot<> *slot : {&windowSlots().myDetail, &windowSlots().search}) {
        wxTopLevelWindow *window = Shown(slot->open());
        ASSERT_NE(window, nullptr);
        const wxRect placed = window->GetScreenRect();
        SCOPED_TRACE(window->GetTitle().utf8_string());
        EXPECT_FALSE(placed.Intersects(main->GetScreenRect()))
            << placed.x << "," << placed.y << " main " << main->GetScreenRect().x;
        EXPECT_TRUE(area.Contains(placed)) << placed.x << "," << placed.y;
        saveBitmapShot(wxBitmap(XInput().screen()), slot == &windowSlots().myDetail
                                                        ? "own_details_beside_main_openbox"
                                                        : "search_wizard_beside_main_openbox");
        window->Close(true);
        pumpPending();
    }
}

// Not kept on top, the main window is an ordinary window: the message manager opened
// from it comes above it, and so does the main window when the user raises it again.
TEST_F(MainWindowNeighboursTest, NotKeptOnTopTheMainWindowStacksAsAnyOtherUnderAWindowManager) {
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    CZynDlg *main = OpenMain(false);
    wxTopLevelWindow *manager = Shown(windowSlots().msgManager.open(nullptr));
    ASSERT_NE(manager, nullptr);
    const wxString title = manager->GetTitle();
    EXPECT_TRUE(pumpUntil([&] { return isStackedAbove(title, "10001"); }, 3s));
    saveBitmapShot(wxBitmap(XInput().screen()), "msg_manager_above_main_openbox");
    main->Raise();
    EXPECT_TRUE(pumpUntil([&] { return isStackedAbove("10001", title); }, 3s));
    manager->Raise();
    EXPECT_TRUE(pumpUntil([&] { return isStackedAbove(title, "10001"); }, 3s));
}

// The own details open beside the main window at the size of their pages, every
// authentication choice in sight: the first time, and after a message manager (which
// opens maximised) has been opened and closed, exactly as before.
TEST_F(MainWindowNeighboursTest,
       OwnDetailsOpenWholeAndAClosedManagerChangesNothingUnderAWindowManager) {
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    CZynDlg *main = OpenMain(true);
    auto openDetails = [main](const char *shot) {
        auto *sheet = dynamic_cast<PropertySheet *>(Shown(windowSlots().myDetail.open()));
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return wxRect();
        EXPECT_TRUE(sheet->SetActivePage(3));
        pumpUntil([] { return false; }, 300ms);
        const wxRect placed = sheet->GetScreenRect();
        EXPECT_FALSE(placed.Intersects(main->GetScreenRect())) << placed.x << "," << placed.y;
        auto *nobody = dynamic_cast<wxRadioButton *>(sheet->FindWindow(IDC_AUTH_NOBODY));
        EXPECT_NE(nobody, nullptr);
        if (nobody) {
            const wxRect client(sheet->GetClientAreaOrigin() + sheet->GetScreenPosition(),
                                sheet->GetClientSize());
            EXPECT_TRUE(client.Contains(wxRect(nobody->GetScreenPosition(), nobody->GetSize())));
        }
        saveBitmapShot(wxBitmap(XInput().screen()), shot);
        sheet->Close(true);
        pumpPending();
        return placed;
    };
    const wxRect first = openDetails("own_details_first_openbox");

    wxTopLevelWindow *manager = Shown(windowSlots().msgManager.open(nullptr));
    ASSERT_NE(manager, nullptr);
    manager->Close(true);
    pumpUntil([] { return !findXWindow(wxString::FromUTF8("消息管理器")).has_value(); }, 3s);

    EXPECT_EQ(openDetails("own_details_after_msg_manager_openbox"), first);
}

}  // namespace

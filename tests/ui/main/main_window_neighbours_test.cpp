// The main window among the windows it opens without an owner (own details, the
// find/add wizard, the message manager), as a window manager stacks and places them.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/link.h"
#include "core/records.h"
#include "core/udp_replies.h"
#include "core/user_files.h"
#include "platform/gui/property_sheet.h"
#include "platform/gui/screen.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/x11_facts.h"
#include "tests/ui/x_input.h"
#include "ui/app/window_slots.h"
#include "ui/chat/chat_windows.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/detail_windows.h"
#include "ui/contacts/search_result_dlg.h"
#include "ui/contacts/search_wizard.h"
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
        EXPECT_TRUE(pumpUntil([top] { return findXWindow(*top).has_value(); }, 5s));
        pumpUntil([] { return false; }, 500ms);
        return top;
    }

    ZynContact *AddContact(ZynLink &link, uint32_t uin, uint32_t flags) {
        link.contacts.push_back(std::make_unique<ZynContact>());
        ZynContact *contact = link.contacts.back().get();
        contact->qid = QID(uin);
        contact->nick = "friend";
        contact->status = STATUS_ONLINE;
        contact->flags = flags;
        return contact;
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

// A contact's details sheet opened from the main window is minimised alone: the main
// window, kept on top, stays.
TEST_F(MainWindowNeighboursTest, AMinimisedDetailsSheetLeavesTheMainWindowUnderAWindowManager) {
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    CZynDlg *main = OpenMain(true);
    wxTopLevelWindow *sheet = Shown(windowSlots().viewDetail.open(QID(10002)));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return isStackedAbove(*sheet, *main); }, 3s));
    saveBitmapShot(wxBitmap(XInput().screen()), "contact_details_over_main_openbox");
    requestIconic(*sheet);
    EXPECT_TRUE(pumpUntil([&] { return findXWindow(*sheet)->iconic; }, 3s));
    pumpUntil([] { return false; }, 500ms);
    std::optional<XWindowFacts> facts = findXWindow(*main);
    ASSERT_TRUE(facts.has_value());
    EXPECT_TRUE(facts->mapped);
    EXPECT_FALSE(facts->iconic);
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

// Window after window opened from the main window kept on top: each opens above the
// program's other windows and whole in the work area, none hides the main window's
// caption buttons, close box, main-menu or status button, and a result's details stay
// above the find wizard that owns them.
TEST_F(MainWindowNeighboursTest,
       EachNewWindowOpensOnTopAndLeavesTheMainControlsUnderAWindowManager) {
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    InstallChatWindows();
    // A work area narrower than the screen, the main window in its middle: a send window
    // fits beside it on neither side.
    const wxRect area(0, 0, 1186, 1024);
    FakeScreen narrow(wxSize(1280, 1024), area);
    CZynDlg *main = OpenMain(true);
    main->Move(area.x + (area.width - main->GetSize().x) / 2, area.y + 312);
    pumpUntil([] { return false; }, 300ms);
    ZynLink &link = main->GetLink();
    ZynContact *bob = AddContact(link, 10002, 0);
    ZynContact *carol = AddContact(link, 10003, CF_CHAT_MODE);
    std::vector<wxTopLevelWindow *> opened;
    auto opens = [&](wxWindow *made, const char *shot) -> wxTopLevelWindow * {
        wxTopLevelWindow *window = Shown(made);
        if (!window) return nullptr;
        SCOPED_TRACE(shot);
        EXPECT_TRUE(pumpUntil(
            [&] {
                if (!isStackedAbove(*window, *main)) return false;
                for (wxTopLevelWindow *earlier : opened)
                    if (!isStackedAbove(*window, *earlier)) return false;
                return true;
            },
            3s));
        const wxRect framed = framedRect(*window);
        EXPECT_TRUE(area.Contains(framed))
            << framed.x << "," << framed.y << " " << framed.width << "x" << framed.height;
        opened.push_back(window);
        // A control stays in reach while its middle shows.
        for (wxTopLevelWindow *each : opened)
            for (const wxRect &part : main->PartsInReach())
                EXPECT_FALSE(framedRect(*each).Contains(part.GetPosition() + part.GetSize() / 2))
                    << each->GetTitle() << " hides " << part.x << "," << part.y;
        saveBitmapShot(wxBitmap(XInput().screen()), shot);
        return window;
    };
    opens(windowSlots().sendMsg.open(bob), "new_window_send_openbox");
    opens(windowSlots().sendMsg.open(carol), "new_window_chat_openbox");
    opens(windowSlots().myDetail.open(), "new_window_own_details_openbox");
    auto *wizard = dynamic_cast<CSearchWizard *>(
        opens(windowSlots().search.open(), "new_window_search_wizard_openbox"));
    ASSERT_NE(wizard, nullptr);

    CSearchResultDlg &results = wizard->resultPage();
    for (int i = 0; i < wizard->GetPageCount(); ++i)
        if (wizard->GetPage(i) == &results) wizard->SetActivePage(i);
    SearchPage found;
    found.push_back(std::make_unique<SearchResult>());
    found.back()->uin = 20001;
    found.back()->nick = "found";
    results.onSearchResult(std::move(found));
    auto *list = dynamic_cast<wxListCtrl *>(results.FindWindow(IDC_RESULT_LIST));
    ASSERT_NE(list, nullptr);
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    click(&results, IDC_RESULT_DETAILS);
    const QID shownQid(20001, wizard->qid.domain);
    wxWindow *details = dynamic_cast<wxWindow *>(link.findWindow(WINDOW_VIEW_DETAIL, &shownQid));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->GetParent(), wizard);
    wxTopLevelWindow *sheet = opens(details, "new_window_result_details_openbox");
    ASSERT_NE(sheet, nullptr);
    wizard->Raise();
    pumpUntil([] { return false; }, 500ms);
    EXPECT_TRUE(isStackedAbove(*sheet, *wizard));
}

}  // namespace

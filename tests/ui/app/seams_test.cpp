/*
 * Checks the seams through which windows reach the platform and the main window, each driven by a
 * fake or recorder that is active only while it exists. A popup menu is shown through the
 * installed menu service, which answers program command numbers. The main window pointer is set
 * only while a FakeMainWindow lives. A window slot opens nothing until a creator is installed. The
 * save chooser adds a default extension only to a name without one.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "core/records.h"
#include "platform/gui/choosers.h"
#include "platform/gui/popup_menus.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/support/slot_recorder.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/widgets/gfx_popup_menu.h"

namespace {

// Program command numbers: AppendCommand takes them as they are, while plain wxMenu calls need
// CommandToMenuId to get the id the menu holds.
enum { ID_SKIN_FIRST = 32900, ID_SKIN_SECOND, ID_GREYED };

}  // namespace

TEST(PopupMenuSeam, AnswersTheChosenProgramCommandOrNothing) {
    wxFrame owner(nullptr, wxID_ANY, "menu owner");
    CGfxPopupMenu menu;
    menu.AppendCommand(ID_SKIN_FIRST, "first");
    // The submenu is a plain wxMenu, so its item is appended with the converted id by hand;
    // AppendSubMenu hands the submenu to the popup menu.
    auto *sub = new wxMenu;
    sub->Append(CommandToMenuId(ID_SKIN_SECOND), "second");
    menu.AppendSubMenu(sub, "more");
    menu.AppendCommand(ID_GREYED, "greyed");
    menu.Enable(CommandToMenuId(ID_GREYED), false);

    FakePopupMenus menus;
    // One answer is used per choose call, in order; the fourth call finds none left and counts as
    // a dismissal.
    menus.answers = {ID_SKIN_SECOND, ID_GREYED, 12345};
    EXPECT_EQ(popupMenus().choose(&owner, menu), ID_SKIN_SECOND);  // the program's number
    EXPECT_EQ(popupMenus().choose(&owner, menu), 0);               // a greyed item cannot be chosen
    EXPECT_EQ(popupMenus().choose(&owner, menu), 0);               // nor one the menu does not hold
    EXPECT_EQ(popupMenus().choose(&owner, menu), 0);               // dismissed
    // Each call records the items it showed, flattened: the submenu's item sits between the two
    // top-level ones, and its heading is not one of the three.
    ASSERT_EQ(menus.shown.size(), 4u);
    ASSERT_EQ(menus.shown[0].size(), 3u);
    EXPECT_EQ(menus.shown[0][1].command, ID_SKIN_SECOND);
    EXPECT_EQ(menus.shown[0][1].label, "second");
    EXPECT_FALSE(menus.shown[0][2].enabled);
}

TEST(MainWindowSeam, WindowsReachTheInstalledMainWindowOnly) {
    EXPECT_EQ(mainWindow(), nullptr);
    {
        // Constructing the fake installs it as the main window, and leaving this block uninstalls
        // it again, as the null check afterwards shows.
        FakeMainWindow main;
        ASSERT_EQ(mainWindow(), &main);
        ZynContact *contact = mainWindow()->AddContact(QID(10002), 3);
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(main.link.findContact(QID(10002)), contact);

        auto queued = std::make_unique<ZynMsg>();
        queued->qid = QID(10002);
        queued->type = MSG_TEXT;
        main.link.addPendingMsg(std::move(queued));
        QID sender(10002);
        EXPECT_NE(mainWindow()->TakePendingMsg(&sender), nullptr);
        // The first call took the only queued message for this sender, so the second finds
        // nothing; both calls are still logged.
        EXPECT_EQ(mainWindow()->TakePendingMsg(&sender), nullptr);
        mainWindow()->ShowOptionDlg(1);
        EXPECT_EQ(main.calls,
                  (std::vector<std::string>{"AddContact 10002 3", "TakePendingMsg 10002",
                                            "TakePendingMsg 10002", "ShowOptionDlg 1"}));
    }
    EXPECT_EQ(mainWindow(), nullptr);
}

TEST(WindowSlots, OpenNothingUntilInstalledAndTestsCanWatchThem) {
    // A slot of its own: the program's slots are installed by the start-up that other
    // tests run.
    WindowSlot<const QID &> viewDetail{"CViewDetailDlg"};
    // Nothing is installed yet, so open returns null and creates no window.
    EXPECT_EQ(viewDetail.open(QID(10002)), nullptr);  // logged, nothing opened
    {
        // The recorder installs itself as the slot's creator for this block and keeps the
        // arguments of each open.
        SlotRecorder recorder(viewDetail);
        viewDetail.open(QID(10003, "example.org"));
        ASSERT_EQ(recorder.opened.size(), 1u);
        EXPECT_EQ(std::get<0>(recorder.opened[0]), QID(10003, "example.org"));
    }
    EXPECT_FALSE(viewDetail.installed());  // the recorder put the old creator back
}

TEST(SaveChooser, PutsTheDefaultExtensionOnANameWithoutOne) {
    struct Case {
        const char *typed;
        const char *extension;
        const char *path;
    } cases[] = {
        {"/home/u/history", "bak", "/home/u/history.bak"},
        {"/home/u/history.db", "bak", "/home/u/history.db"},
        {"/home/u/v1.2/history", "txt", "/home/u/v1.2/history.txt"},  // a dot in a folder
        {"/home/u/history", "", "/home/u/history"},
    };
    // Each failing case is reported with the name that was typed.
    for (const Case &c : cases)
        EXPECT_EQ(WithDefaultExtension(c.typed, c.extension), c.path) << c.typed;
}

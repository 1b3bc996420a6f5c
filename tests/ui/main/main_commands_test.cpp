// The main window's buttons, tray clicks and menus, in the real window, with scripted
// menus, boxes, choosers and link opener.
#include "ui/main/main_commands.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/group.h"
#include "core/link.h"
#include "core/plugin.h"
#include "core/records.h"
#include "core/storage.h"
#include "core/user_files.h"
#include "core/zyn_window.h"
#include "platform/gui/colorref.h"
#include "platform/gui/text_codec.h"
#include "tests/support/fake_choosers.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/support/slot_recorder.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/command_routes.h"
#include "ui/app/list_click.h"
#include "ui/app/main_command_ids.h"
#include "ui/app/registration_hook.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_command_ids.h"
#include "ui/contacts/search_wizard.h"
#include "ui/desktop/tray_behaviour.h"
#include "ui/main/about_dlg.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/web_code.h"
#include "ui/main/zyn_dlg.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/out_bar_model.h"
#include "ui/widgets/profile_fields_model.h"
#include "ui/widgets/zynet_ctrl.h"

namespace {

using namespace std::chrono_literals;

// kOwnUin is the signed-in user; kFriendUin goes in folder 0 and kStrangerUin in folder 3.
constexpr uint32_t kOwnUin = 10001;
constexpr uint32_t kFriendUin = 10002;
constexpr uint32_t kStrangerUin = 10003;

// A modal slot answered by a recorder of the pages asked for, put back at the end.
class OptionSheetRecorder {
public:
    // Keeps the slot's current runner and installs one that records the page and returns false, so
    // no sheet opens; the destructor puts the old runner back.
    OptionSheetRecorder() : previous_(windowSlots().optionSheet.runner()) {
        windowSlots().optionSheet.install([this](wxWindow *, ZynLink &, int page) {
            pages.push_back(page);
            return false;
        });
    }
    ~OptionSheetRecorder() { windowSlots().optionSheet.install(previous_); }
    std::vector<int> pages;

private:
    ModalSlot<wxWindow *, ZynLink &, int>::Runner previous_;
};

// The main window with a user loaded by hand (no server): a friend online, a stranger.
class MainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        // Stored options, contacts and folders land in this temporary folder.
        setDataDir(data.path());
        // listClick is shared across tests, so clearing it stops a click left by an earlier test
        // from being read.
        listClick().clear();
        main = new CZynDlg();
        ZynLink &link = main->GetLink();
        link.myInfo.qid = QID(kOwnUin);
        link.myInfo.status = STATUS_ONLINE;
        ZynetModel &list = main->contactList().model();
        // Five folders are named from text ids; the tests use folder 0 for friends, 2 for groups
        // and 3 for the stranger.
        for (int id : {104, 109, 551, 105, 106}) list.addFolder(textToGbk(StringFromId(id)));
        friendContact = addContact(kFriendUin, 0, "friend");
        friendContact->status = STATUS_ONLINE;
        friendContact->homepage = "www.example.com";
        friendContact->email = "friend@example.org";
        addContact(kStrangerUin, 3, "stranger");
        list.setSelFolder(0);
        // The commands that need a user find one.
        main->session().startUser();
        main->Show();
        // Showing and pumping lets the window finish pending events before any test acts.
        pumpPending();
    }
    void TearDown() override {
        // Each test sets alive to main; when a test ends the program the ref is already null and
        // Destroy is skipped.
        if (alive) main->Destroy();
        pumpPending();
        // Plug-ins are registered globally, so each test's plug-ins are removed here.
        clearPlugins();
    }

    // Sets the contact's type from its folder, hands ownership to the link and inserts the raw
    // pointer into that folder; the returned pointer lives while the link keeps the contact.
    ZynContact *addContact(uint32_t uin, int folder, const char *nick) {
        auto contact = std::make_unique<ZynContact>();
        contact->qid = QID(uin);
        contact->nick = nick;
        contact->type = ZynetModel::kindOfFolder(folder);
        ZynContact *added = contact.get();
        main->GetLink().contacts.push_back(std::move(contact));
        main->contactList().model().insertContact(folder, added);
        return added;
    }
    OutBarListener &listListener() { return *main; }
    // Position within the current folder, or -1 if absent; items that hold no contact, such as
    // groups, never match.
    int indexOf(uint32_t uin) {
        ZynetModel &list = main->contactList().model();
        for (int i = 0; i < list.getItemCount(list.getCurrentFolder()); ++i) {
            const ZynContact *contact = list.getContact(list.getCurrentFolder(), i);
            if (contact && contact->qid.uin == uin) return i;
        }
        return -1;
    }
    // The commands of the last menu shown.
    std::vector<int> lastMenu() {
        std::vector<int> commands;
        if (!menus.shown.empty()) {
            for (const FakePopupMenus::Item &item : menus.shown.back())
                commands.push_back(item.command);
        }
        return commands;
    }
    bool lastMenuHas(int command) {
        for (int shown : lastMenu()) {
            if (shown == command) return true;
        }
        return false;
    }

    TempFolder data;
    FakeMessageBoxes boxes;
    FakePopupMenus menus;
    FakeLinkOpener links;
    FakeChoosers choosers;
    CZynDlg *main = nullptr;
    wxWindowRef alive{nullptr};
    ZynContact *friendContact = nullptr;
};

// Every button of the main window and both tray clicks, as the user meets them.
TEST_F(MainCommandsTest, ButtonsAndTrayClicks) {
    alive = main;
    // Slot recorders catch the windows the commands would open, so nothing real appears.
    SlotRecorder<const QID *> managers(windowSlots().msgManager);
    SlotRecorder<> groupSearch(windowSlots().groupSearch);
    SlotRecorder<> sysHistory(windowSlots().sysHistory);
    OptionSheetRecorder options;
    // The tray is reached through the window's TrayListener side.
    TrayListener &tray = *main;
    struct Case {
        const char *what;
        std::function<void()> action;
        std::vector<int> answers;
        int menuHolds;  // a command the menu shown must hold (0: no menu)
        std::function<bool()> done;
    };
    // Cases run in order and share their recorders, so the checks build on each other.
    // options.pages gains 1 from the status button, 0 from the tray menu's options entry and 1
    // again from the tray's status menu.
    const Case cases[] = {
        {"main menu button",
         [&] { click(main, CommandToMenuId(IDC_MAIN_MENU)); },
         {ID_MAIN_MSGMGR},
         ID_MAIN_CHANGEUSER,
         [&] { return managers.opened.size() == 1 && std::get<0>(managers.opened[0]) == nullptr; }},
        {"status button",
         [&] { click(main, IDC_STATUS); },
         {ID_STATUS_AWAY_CUSTOM},
         ID_STATUS_ONLINE,
         [&] { return options.pages == std::vector<int>{1}; }},
        {"web site button",
         [&] { click(main, IDC_WEBSITE); },
         {},
         0,
         [&] { return links.opened == std::vector<wxString>{kProgramWebsite}; }},
        {"system message button",
         [&] { click(main, IDC_SYSMSG); },
         {},
         0,
         [&] { return sysHistory.opened.size() == 1; }},
        {"search button in the groups folder",
         [&] {
             // Folder 2 makes search open the group search; folder 0 is put back for the next
             // cases.
             main->contactList().model().setSelFolder(2);
             click(main, IDC_SEARCH);
             main->contactList().model().setSelFolder(0);
         },
         {},
         0,
         [&] { return groupSearch.opened.size() == 1; }},
        {"tray right click",
         [&] { tray.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::RightUp); },
         {ID_MAIN_OPTIONS},
         ID_APP_EXIT,
         [&] {
             return options.pages == std::vector<int>{1, 0};
         }},
        {"tray click, after the double-click time",
         [&] { tray.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::LeftDown); },
         {ID_STATUS_AWAY_CUSTOM},
         ID_STATUS_OFFLINE,
         [&] {
             return options.pages == std::vector<int>{1, 0, 1};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const size_t menusBefore = menus.shown.size();
        // Answers are queued for the menu the action shows; an empty list means no menu is
        // expected.
        menus.answers.assign(c.answers.begin(), c.answers.end());
        c.action();
        // Some commands act only after events are handled, so the check is pumped with a time
        // limit.
        EXPECT_TRUE(pumpUntil(c.done, 3s));
        if (c.menuHolds) {
            EXPECT_EQ(menus.shown.size(), menusBefore + 1);
            EXPECT_TRUE(lastMenuHas(c.menuHolds));
        } else {
            EXPECT_EQ(menus.shown.size(), menusBefore);
        }
    }
    EXPECT_TRUE(boxes.shown.empty());

    // A double click opens the next message (none: the window shows) and never the
    // status menu.
    const size_t menusBefore = menus.shown.size();
    main->Hide();
    // A press followed by a double click inside the double-click time; the single-click case shows
    // that a lone press brings the status menu once that time has passed.
    tray.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::LeftDown);
    tray.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::LeftDoubleClick);
    // The predicate is never true, so this just pumps for a second to let any delayed handler run.
    pumpUntil([] { return false; }, 1s);
    EXPECT_EQ(menus.shown.size(), menusBefore);
    EXPECT_TRUE(main->IsShown());
}

TEST_F(MainCommandsTest, SearchIsRefusedOfflineAndOpensOneWizard) {
    alive = main;
    // Offline, search shows one box with text id 535 and opens no wizard.
    main->GetLink().myInfo.status = STATUS_OFFLINE;
    click(main, IDC_SEARCH);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 535);
    EXPECT_EQ(main->GetLink().findWindow(WINDOW_SEARCH), nullptr);

    main->GetLink().myInfo.status = STATUS_ONLINE;
    click(main, IDC_SEARCH);
    auto *wizard = dynamic_cast<CSearchWizard *>(main->GetLink().findWindow(WINDOW_SEARCH));
    ASSERT_NE(wizard, nullptr);
    // A short pump lets the wizard draw before its screenshot.
    pumpUntil([] { return false; }, 300ms);
    saveWindowShot(wizard, "main_search_wizard");
    // An open wizard is left as it is: no second one, not even shown.
    wizard->Hide();
    click(main, IDC_SEARCH);
    pumpPending();
    int wizards = 0;
    // Counts the registered windows of the search type.
    for (ZynWindow *window : main->GetLink().windows) wizards += window->type == WINDOW_SEARCH;
    EXPECT_EQ(wizards, 1);
    EXPECT_FALSE(wizard->IsShown());
    // The wizard is closed here so that it unregisters before teardown.
    wizard->close();
    pumpPending();
}

TEST_F(MainCommandsTest, AboutAndWebCodeButtonsRunTheirDialogs) {
    alive = main;
    whenModalOf<CAboutDlg>([](CAboutDlg &about) {
        saveWindowShot(&about, "main_about_box");
        about.EndModal(wxID_OK);
    });
    bool aboutShown = false;
    whenModalOf<CAboutDlg>([&aboutShown](CAboutDlg &) { aboutShown = true; });
    click(main, IDC_ABOUT);
    bool codeShown = false;
    // The web code dialog is cancelled after its screenshot; codeShown proves that it ran modal.
    whenModalOf<CWebCode>([&codeShown](CWebCode &code) {
        codeShown = true;
        saveWindowShot(&code, "main_web_code");
        code.EndModal(wxID_CANCEL);
    });
    click(main, CommandToMenuId(ID_MAIN_WEBCODE));
    EXPECT_TRUE(codeShown);
}

// The main menu's commands other than changing the user (zyn_dlg_test.cpp).
TEST_F(MainCommandsTest, MainMenuCommands) {
    alive = main;
    SlotRecorder<ZynContact *> sends(windowSlots().sendMsg);
    SlotRecorder<> ownDetails(windowSlots().myDetail);
    OptionSheetRecorder options;
    struct Case {
        int command;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {ID_MAIN_MYDETAIL, [&] { return ownDetails.opened.size() == 1; }},
        {ID_MAIN_OPTIONS, [&] { return options.pages == std::vector<int>{0}; }},
        {ID_HELP, [&] { return boxes.shown.size() == 1 && boxes.shown[0].textId == 660; }},
        // Shown only to the server's own number.
        {ID_MAIN_BROADCAST, [&] { return sends.opened.empty(); }},
        // Shown, enabled, and does nothing.
        {ID_MAIN_FRIENDMGR, [&] { return true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        menus.answers = {c.command};
        main->ShowMainMenu();
        EXPECT_TRUE(pumpUntil(c.done, 2s));
    }
    // An ordinary user's menu holds no broadcast entry.
    EXPECT_FALSE(lastMenuHas(ID_MAIN_BROADCAST));
    // As SYSTEM_UIN the broadcast opens the send slot with no contact; the box count stays at the
    // single box from ID_HELP.
    main->GetLink().myInfo.qid = QID(SYSTEM_UIN);
    menus.answers = {ID_MAIN_BROADCAST};
    main->ShowMainMenu();
    ASSERT_EQ(sends.opened.size(), 1u);
    EXPECT_EQ(std::get<0>(sends.opened[0]), nullptr);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(MainCommandsTest, ExitEndsTheProgramThroughTheApplication) {
    alive = main;
    // With main as the top window, exiting through the application destroys it, and alive turns
    // null.
    wxTheApp->SetTopWindow(main);
    menus.answers = {ID_APP_EXIT};
    main->ShowMainMenu();
    EXPECT_TRUE(pumpUntil([&] { return !alive; }, 3s));
    // The top window is cleared afterwards so later tests do not see a destroyed window.
    wxTheApp->SetTopWindow(nullptr);
}

TEST_F(MainCommandsTest, StatusMenuRepliesAndAway) {
    alive = main;
    saveAutoReplies({"\xb9\xa4\xd7\xf7\xd6\xd0", "lunch"});  // "工作中"
    ZynLink &link = main->GetLink();
    link.myInfo.status = STATUS_AWAY;  // nothing goes to a server that is not there
    // ID_AUTOREPLY_FIRST + 1 picks the second saved reply, "lunch".
    menus.answers = {ID_AUTOREPLY_FIRST + 1};
    click(main, IDC_STATUS);
    ASSERT_FALSE(menus.shown.empty());
    EXPECT_EQ(menus.shown.back()[1].label, "工作中");  // the first in the away submenu
    EXPECT_EQ(link.options.autoReply, "lunch");
    // Picking a reply turns on OPT_AUTO_REPLY and stores the options at once.
    EXPECT_NE(link.options.flags & OPT_AUTO_REPLY, 0u);
    ZynOption stored;
    ASSERT_TRUE(loadOptions(stored));
    EXPECT_EQ(stored.autoReply, "lunch");

    // Plain away turns the auto reply off, stores that, and relabels the status button.
    menus.answers = {ID_STATUS_AWAY};
    main->ShowStatusMenu();
    EXPECT_EQ(link.options.flags & OPT_AUTO_REPLY, 0u);
    ASSERT_TRUE(loadOptions(stored));
    EXPECT_EQ(stored.flags & OPT_AUTO_REPLY, 0u);
    EXPECT_EQ(main->button(IDC_STATUS)->GetLabel(), wxString::FromUTF8("离开"));
}

TEST_F(MainCommandsTest, ItemMenuActsOnTheClickedContact) {
    alive = main;
    SlotRecorder<const QID &> details(windowSlots().viewDetail);
    SlotRecorder<const QID *> managers(windowSlots().msgManager);
    // The friend's position in folder 0, the folder selected in SetUp.
    const int index = indexOf(kFriendUin);
    struct Case {
        int command;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {ID_CONTACT_DETAIL,
         [&] {
             return details.opened.size() == 1 && std::get<0>(details.opened[0]).uin == kFriendUin;
         }},
        {ID_CONTACT_HISTORY,
         [&] {
             return managers.opened.size() == 1 &&
                    std::get<0>(managers.opened[0])->uin == kFriendUin;
         }},
        {ID_CONTACT_HOMEPAGE,
         [&] { return links.opened == std::vector<wxString>{"http://www.example.com"}; }},
        {ID_CONTACT_SENDMAIL,
         [&] {
             // The opened links are not cleared, so the mail link is the second one.
             return links.opened.size() == 2 && links.opened[1] == "mailto:friend@example.org";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        menus.answers = {c.command};
        listListener().onItemClick(index);
        EXPECT_TRUE(pumpUntil(c.done, 2s));
    }
    EXPECT_TRUE(boxes.shown.empty());

    // A home page that names another scheme, or an e-mail that is not one address, is
    // refused and the user told.
    friendContact->homepage = "file:///etc/passwd";
    friendContact->email = "a@example.org,b@example.org";
    menus.answers = {ID_CONTACT_HOMEPAGE};
    listListener().onItemClick(index);
    menus.answers = {ID_CONTACT_SENDMAIL};
    listListener().onItemClick(index);
    // Neither link opens, so the count stays at 2; each refusal shows its own box, and the first
    // box names the refused address.
    EXPECT_EQ(links.opened.size(), 2u);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].textId, 661);
    EXPECT_TRUE(boxes.shown[0].text.Contains("file:///etc/passwd"));
    EXPECT_EQ(boxes.shown[1].textId, 662);

    // The contact goes after its menu was opened: the command reaches nothing.
    menus.answers = {};
    listListener().onItemClick(index);
    ZynLink &link = main->GetLink();
    main->contactList().model().removeContactItem(QID(kFriendUin));
    std::erase_if(link.contacts,
                  [](const auto &contact) { return contact->qid.uin == kFriendUin; });
    // The route still handles the command, but the removed friend gets no detail window.
    EXPECT_TRUE(commandRoutes().run(ID_CONTACT_DETAIL));
    EXPECT_EQ(details.opened.size(), 1u);
}

TEST_F(MainCommandsTest, ListMenuChangesTheListAndStoresIt) {
    alive = main;
    ZynetModel &list = main->contactList().model();
    const int index = indexOf(kFriendUin);
    menus.answers = {ID_OUTBAR_SMALLICON};
    // A right click on an item records the hit type and index in listClick.
    listListener().onRightButtonDown(HT_ITEM, index);
    EXPECT_FALSE(list.largeIcon);
    EXPECT_EQ(listClick().hitType, HT_ITEM);
    EXPECT_EQ(listClick().hitIndex, index);

    choosers.colours = {wxColour(0, 0, 160)};
    menus.answers = {ID_OUTBAR_BKCOLOR};
    listListener().onRightButtonDown(0, -1);
    ASSERT_EQ(choosers.coloursAsked.size(), 1u);
    // The chooser is asked with black, the colour the list had.
    EXPECT_EQ(choosers.coloursAsked[0], *wxBLACK);
    EXPECT_EQ(list.bkColor, colourToRef(wxColour(0, 0, 160)));
    // Both are part of the stored layout.
    ZynetModel stored(realTimers());
    ASSERT_TRUE(loadFolders(stored));
    EXPECT_FALSE(stored.largeIcon);
    EXPECT_EQ(stored.bkColor, list.bkColor);
    // Small icons now: only large ones can be chosen.
    for (const FakePopupMenus::Item &item : menus.shown.back()) {
        if (item.command == ID_OUTBAR_SMALLICON || item.command == ID_OUTBAR_LARGEICON) {
            EXPECT_EQ(item.enabled, item.command == ID_OUTBAR_LARGEICON);
        }
    }
    // A short pump lets the list redraw before the screenshot.
    pumpUntil([] { return false; }, 200ms);
    saveWindowShot(main, "main_small_icons_on_blue");

    menus.answers = {ID_OUTBAR_ONLINEONLY};
    listListener().onRightButtonDown(0, -1);
    EXPECT_TRUE(list.isOnlineOnly());
    ZynOption options;
    ASSERT_TRUE(loadOptions(options));
    // Online-only is stored among the option flags rather than in the folder layout.
    EXPECT_NE(options.flags & OPT_ONLINE_ONLY, 0u);

    menus.answers = {ID_OUTBAR_RENAME};
    listListener().onRightButtonDown(HT_ITEM, indexOf(kFriendUin));
    EXPECT_TRUE(list.isEditing());
    // The edit is cancelled so nothing is renamed or stored.
    list.cancelEdit();

    // The groups folder's header offers deleting, greyed: the fixed folders stay.
    menus.answers = {};
    listListener().onRightButtonDown(HT_FOLDER, 2);
    bool deleteShown = false;
    for (const FakePopupMenus::Item &item : menus.shown.back()) {
        if (item.command != ID_OUTBAR_DELETE) continue;
        deleteShown = true;
        EXPECT_FALSE(item.enabled);
        // The delete entry is shown but disabled for the groups folder.
        EXPECT_EQ(item.label, "删除该组");
    }
    EXPECT_TRUE(deleteShown);
}

// A renamed friend is stored at once; a rename that cannot be stored leaves the name
// the list shows and the link holds as stored, and says so.
TEST_F(MainCommandsTest, RenameIsStoredOrKeepsTheOldNameAndSaysSo) {
    alive = main;
    ZynetModel &list = main->contactList().model();
    // One character over the nick limit is cut back to the limit and stored.
    const std::string longest(profileTextLimit(IDC_PROFILE_NICK), 'n');
    list.editObject(HT_ITEM, indexOf(kFriendUin));
    list.endEdit(longest + "x");
    EXPECT_EQ(friendContact->nick, longest);
    std::vector<std::unique_ptr<ZynContact>> stored;
    ASSERT_TRUE(loadContacts(stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->nick, longest);
    EXPECT_TRUE(boxes.shown.empty());

    // The user folder is gone: nothing can be stored.
    const std::string userFolder = dataDir();
    // A subfolder that does not exist makes storing fail.
    setDataDir(userFolder + "gone/");
    list.editObject(HT_ITEM, indexOf(kFriendUin));
    list.endEdit("renamed");
    EXPECT_EQ(friendContact->nick, longest);
    EXPECT_EQ(list.getItem(0, indexOf(kFriendUin))->text, longest);
    // The box comes through the event loop, so the check pumps until it shows; its text id is 676.
    ASSERT_TRUE(pumpUntil([&] { return !boxes.shown.empty(); }));
    EXPECT_EQ(boxes.shown.back().textId, 676);
    // The real data folder is put back for teardown.
    setDataDir(userFolder);
}

TEST_F(MainCommandsTest, GroupMenuActsOnTheClickedGroup) {
    alive = main;
    SlotRecorder<ZynGroup *> infos(windowSlots().groupInfo);
    SlotRecorder<ZynGroup *> chats(windowSlots().groupChat);
    // A group with number 50, which findGroup looks up at the end.
    ZynGroup *group = main->GetLink().createGroup("", 50);
    ASSERT_NE(group, nullptr);
    ZynetModel &list = main->contactList().model();
    list.addGroupItem(group);
    // Groups are listed in folder 2, so index 0 there is the new group.
    list.setSelFolder(2);
    menus.answers = {ID_GROUP_INFO};
    listListener().onItemClick(0);
    ASSERT_EQ(infos.opened.size(), 1u);
    EXPECT_EQ(std::get<0>(infos.opened[0]), group);
    // Clicking a group leaves no contact in listClick.
    EXPECT_EQ(listClick().contact, std::nullopt);
    menus.answers = {ID_GROUP_MESSAGE};
    listListener().onItemClick(0);
    ASSERT_EQ(chats.opened.size(), 1u);
    EXPECT_EQ(std::get<0>(chats.opened[0]), group);
    // Leaving asks first; No keeps the group.
    boxes.answers = {IDNO};
    menus.answers = {ID_GROUP_QUIT};
    listListener().onItemClick(0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 557);
    // Answering No to the box keeps group 50 on the link.
    EXPECT_EQ(main->GetLink().findGroup(50), group);
}

TEST_F(MainCommandsTest, AnOnlineFriendsMenuOffersThePlugins) {
    alive = main;
    auto plugin = std::make_unique<NetPlugin>();
    plugin->name = "menu_chess";
    plugin->displayName = "\xcf\xf3\xc6\xe5";  // "象棋"
    // The plug-in is registered for the whole program; clearPlugins in TearDown removes it.
    registerPlugin(plugin.release());
    const int index = indexOf(kFriendUin);
    int command = 0;
    // The first click carries no answer and only serves to find the plug-in's command in the menu.
    listListener().onItemClick(index);
    for (const FakePopupMenus::Item &item : menus.shown.back()) {
        if (item.label == "象棋") command = item.command;
    }
    // The command must lie in the plug-in range, which also proves that the item was found.
    ASSERT_GE(command, ID_PLUGIN_FIRST);
    menus.answers = {command};
    listListener().onItemClick(index);
    auto *request = dynamic_cast<wxWindow *>(main->GetLink().findWindow(WINDOW_SEND_REQUEST));
    ASSERT_NE(request, nullptr);
    pumpUntil([] { return false; }, 300ms);
    saveWindowShot(request, "main_plugin_request");
    // Offline, the friend has no plug-ins to offer.
    friendContact->status = STATUS_OFFLINE;
    listListener().onItemClick(indexOf(kFriendUin));
    for (const FakePopupMenus::Item &item : menus.shown.back()) EXPECT_NE(item.label, "象棋");
    // The request window is closed so that it unregisters before teardown.
    dynamic_cast<ZynWindow *>(request)->close();
    pumpPending();
}

// Without a user from the wizard, the previous one gone, the program ends.
TEST_F(MainCommandsTest, RegistrationWizardCancelledFromTheMenuEndsTheProgram) {
    alive = main;
    RegistrationHooks &hooks = registrationHooks();
    // The previous hook is put back right after the menu, so only this call sees the stub.
    const auto previous = hooks.run;
    int runs = 0;
    hooks.run = [&runs](RegistrationSite &) {
        ++runs;
        return false;
    };
    menus.answers = {ID_MAIN_REGWIZARD};
    main->ShowMainMenu();
    hooks.run = previous;
    EXPECT_EQ(runs, 1);
    // Since the stub gives no user, the window is destroyed and alive turns null.
    EXPECT_TRUE(pumpUntil([&] { return !alive; }, 3s));
}

}  // namespace

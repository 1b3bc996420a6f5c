/*
 * Drives the message manager window end to end against a real history database in a temporary
 * account folder. Fakes stand in for message boxes, file and colour choosers, popup menus and the
 * main window. The fixture pins the time zone, points the data folder and history reader at the
 * test account, and registers one contact whose nick and texts are stored as GBK bytes. Each test
 * stores messages, opens the manager through the window slots, and then reads the tree, list and
 * view panes or runs menu commands, checking both the widgets and what is left in storage. One
 * test moves a real X pointer and keyboard, so it needs a display.
 */
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/history_reader.h"
#include "core/records.h"
#include "core/user_files.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "tests/support/fake_choosers.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/history/history_fixture.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/x_input.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/history/history_windows.h"
#include "ui/history/msg_list_view.h"
#include "ui/history/msg_mgr_ids.h"
#include "ui/history/msg_mgr_wnd.h"
#include "ui/history/msg_search_dlg.h"
#include "ui/history/msg_tree_view.h"
#include "ui/history/msg_view.h"

namespace {

namespace fs = std::filesystem;

// Turns a UTF-8 literal into the GBK bytes that nicks, folder names and stored texts carry here,
// so fixtures and expected export files can be written readably in source.
std::string Gbk(const char *utf8) {
    return textToGbk(wxString::FromUTF8(utf8));
}

// Every test starts in account 10001, whose only listed contact is 10002 in the first of five
// folders.
class MsgMgrWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        // In POSIX form "CST-8" means eight hours ahead of UTC, and tzset applies it at once, so
        // the dates and times that the panes and exports print are the same on any host.
        setenv("TZ", "CST-8", 1);
        tzset();
        // The path ends in a slash because file names such as msg.db and message.cfg are appended
        // to it directly below.
        account = folder.path() + "/10001/";
        fs::create_directories(account);
        // This is set before any record is stored, so StoreFixture and the manager both work in
        // this account's folder.
        setDataDir(account);
        // The import-failure test swaps this path for a shell script and restores nothing else, so
        // each test starts from the real reader.
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        InstallHistoryWindows();
        main.link.myInfo.qid = QID(10001);
        main.link.myInfo.nick = Gbk("我");
        main.link.myInfo.face = 5;
        xiaoming = AddContact(QID(10002), Gbk("小明"), 3);
        // Only the first folder holds the contact. The other four start empty, and the tree fills
        // them from stored keys of nobody listed.
        main.folders = {{Gbk("我的好友"), {xiaoming}},
                        {Gbk("网页访客"), {}},
                        {Gbk("我的群"), {}},
                        {Gbk("陌生人"), {}},
                        {Gbk("黑名单"), {}}};
    }
    void TearDown() override {
        for (wxWindow *window : wxTopLevelWindows) window->Destroy();
        pumpPending();
    }

    // The contact list owns the new record. The returned pointer stays valid after later
    // push_backs because only the unique_ptr moves when the vector grows.
    ZynContact *AddContact(const QID &qid, const std::string &nick, int face) {
        main.link.contacts.push_back(std::make_unique<ZynContact>());
        ZynContact *contact = main.link.contacts.back().get();
        contact->qid = qid;
        contact->nick = nick;
        contact->face = static_cast<uint8_t>(face);
        return contact;
    }

    // Chinese, faces, CR LF in a text, a relayed note, system messages of two senders,
    // a stranger's key and the broadcasts' (the strangers' folder lists the keys in the
    // database's order: "0" before "12345").
    void StoreFixture() {
        // The expected texts put stored messages one second apart in storage order, so this one is
        // the contact's oldest and becomes list row 0.
        ZynMsg hello = StoredHistory::Msg(xiaoming->qid, Gbk("你好/:)今天去吗？"));
        hello.fontName = Gbk("宋体");
        hello.fontSize = 12;
        hello.fontColor = 0x0000FF;
        ASSERT_TRUE(history.store(hello));
        // Flags 0 mark the message as sent by the account, so the view names 我 as sender. Its CR
        // LF must reach the text export as a single break.
        ASSERT_TRUE(history.store(StoredHistory::Msg(xiaoming->qid, Gbk("去。\r\n八点见"), 0)));
        // Being relayed, its text gets a suffix in the list and a separate note line in the text
        // export.
        ASSERT_TRUE(history.store(
            StoredHistory::Msg(xiaoming->qid, Gbk("好的"), MSG_FLAG_INCOMING | MSG_FLAG_RELAYED)));
        ASSERT_TRUE(history.store(StoredHistory::Msg(QID(SYSTEM_UIN), Gbk("服务器维护通知"))));
        // An empty text with MSG_ADDED. The system node lists it under 10009, and the export
        // writes StringFromId(167) in place of a text.
        ASSERT_TRUE(
            history.store(StoredHistory::Msg(QID(10009), "", MSG_FLAG_INCOMING, MSG_ADDED)));
        ASSERT_TRUE(history.store(StoredHistory::Msg(QID(12345), Gbk("陌生人来信"))));
        // QID 0 stores under the broadcasts' key "0", sent by the account.
        ASSERT_TRUE(history.store(StoredHistory::Msg(QID(0), Gbk("大家好"), 0)));
    }

    CMsgMgrWnd *Open(const QID *qid) {
        wxWindow *window = windowSlots().msgManager.open(qid);
        auto *manager = dynamic_cast<CMsgMgrWnd *>(window);
        // This is EXPECT rather than ASSERT because the helper returns a value. Callers ASSERT_NE
        // again before using the window.
        EXPECT_NE(manager, nullptr);
        // Events queued while opening are handled here, so the panes are filled before the test
        // reads them.
        pumpPending();
        return manager;
    }
    static wxString Label(wxWindow *window, int id) {
        auto *text = dynamic_cast<wxStaticText *>(window->FindWindow(id));
        return text ? text->GetLabel() : wxString("<none>");
    }
    // Selects the node whose text starts with prefix.
    static void SelectNode(CMsgTreeView &tree, const wxString &prefix) {
        // Depth-first search with an explicit stack. The root is checked first, so prefix "10001"
        // selects the root. Children pushed in order are popped last-first, so later siblings are
        // checked before earlier ones.
        std::vector<wxTreeItemId> pending{tree.GetRootItem()};
        while (!pending.empty()) {
            wxTreeItemId item = pending.back();
            pending.pop_back();
            if (tree.GetItemText(item).StartsWith(prefix)) {
                tree.SelectItem(item);
                return;
            }
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
                 child = tree.GetNextChild(item, cookie))
                pending.push_back(child);
        }
        // This is non-fatal: the previous selection stays, and the checks that follow show the
        // effect.
        ADD_FAILURE() << "no node " << prefix;
    }

    TempFolder folder;
    std::string account;
    FakeMainWindow main;
    FakeMessageBoxes boxes;
    FakeChoosers choosers;
    FakePopupMenus menus;
    StoredHistory history;
    // Points into main.link.contacts and is set in SetUp.
    ZynContact *xiaoming = nullptr;
};

TEST_F(MsgMgrWindowTest, OpensOnTheContactWithItsMessagesOldestFirst) {
    StoreFixture();
    CMsgMgrWnd *manager = Open(&xiaoming->qid);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetTitle(), wxString::FromUTF8("消息管理器"));
    EXPECT_TRUE(manager->IsShown());

    // The contact passed to Open is selected. Its node is labelled with the number and nick, and
    // the root with the account number and own nick.
    CMsgTreeView &tree = manager->tree();
    ASSERT_NE(tree.GetSelectedOwner(), nullptr);
    EXPECT_EQ(tree.GetSelectedOwner()->key, "10002");
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), wxString::FromUTF8("10002 (小明)"));
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), wxString::FromUTF8("10001(我)"));

    CMsgListView &list = manager->list();
    // Only the contact's three messages are listed, oldest first. Column 0 is the sender, 1 the
    // date, 2 the time and 3 the text, with the relay marker appended.
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), wxString::FromUTF8("小明"));
    EXPECT_EQ(list.GetItemText(1, 0), wxString::FromUTF8("我"));
    EXPECT_EQ(list.GetItemText(0, 1), "2023-11-15");
    EXPECT_EQ(list.GetItemText(0, 2), "06:13:20");
    EXPECT_EQ(list.GetItemText(2, 3), wxString::FromUTF8("好的 (通过服务器中转)"));
    // The first row is selected on open, so the view below shows the oldest message.
    EXPECT_EQ(list.GetFirstSelected(), 0);

    // The oldest message in the view: sender, recipient, faces, its text with the face.
    EXPECT_EQ(Label(manager, IDC_SENDER), wxString::FromUTF8("小明"));
    EXPECT_EQ(Label(manager, IDC_RECEIVER), wxString::FromUTF8("我"));
    EXPECT_EQ(Label(manager, IDC_DATE), "2023-11-15");
    EXPECT_EQ(Label(manager, IDC_TIME), "06:13:20");
    EXPECT_TRUE(manager->FindWindow(IDC_SENDER_FACE)->IsShown());
    auto *box = dynamic_cast<CRichEditCtrlEx *>(manager->FindWindow(IDC_MSG_BOX));
    ASSERT_NE(box, nullptr);
    // The face code /:) inside the stored text comes back unchanged, together with the rest of the
    // text.
    EXPECT_EQ(box->getTextWithCodes(), wxString::FromUTF8("你好/:)今天去吗？"));
    EXPECT_FALSE(box->IsEditable());

    // The second row: a sent message turns the parties round.
    list.Select(0, false);
    list.Select(1);
    pumpPending();
    EXPECT_EQ(Label(manager, IDC_SENDER), wxString::FromUTF8("我"));
    EXPECT_EQ(box->getTextWithCodes(), wxString::FromUTF8("去。\r\n八点见"));
    saveWindowShot(manager, "msg_manager");

    // A stranger's key and the system node.
    SelectNode(tree, "12345");
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "12345");
    SelectNode(tree, wxString::FromUTF8("系统消息"));
    // The system node holds the SYSTEM_UIN notice, listed as 10000, and the MSG_ADDED record from
    // 10009, in storage order. A system sender shows no face.
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "10000");
    EXPECT_EQ(list.GetItemText(1, 0), "10009");
    EXPECT_EQ(Label(manager, IDC_SENDER), "10000");
    EXPECT_FALSE(manager->FindWindow(IDC_SENDER_FACE)->IsShown());
    // A folder lists nothing and empties the view.
    SelectNode(tree, wxString::FromUTF8("我的好友"));
    // A folder owns no messages, so the list and every view field are cleared.
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(Label(manager, IDC_SENDER), "");
    EXPECT_TRUE(box->GetValue().empty());
}

TEST_F(MsgMgrWindowTest, ABroadcastsNodeListsBroadcastsAndWithoutAContactNothingIsChosen) {
    StoreFixture();
    CMsgMgrWnd *manager = Open(nullptr);
    ASSERT_NE(manager, nullptr);
    // Without a contact no node is selected and the list stays empty, but the root is expanded so
    // its folders are visible.
    EXPECT_EQ(manager->tree().GetSelectedNode(), nullptr);
    EXPECT_TRUE(manager->tree().IsExpanded(manager->tree().GetRootItem()));
    EXPECT_EQ(manager->list().GetItemCount(), 0);
    // Only the broadcasts' node text begins with "0", so this selects it.
    SelectNode(manager->tree(), "0");
    ASSERT_EQ(manager->list().GetItemCount(), 1);
    EXPECT_EQ(manager->list().GetItemText(0, 3), wxString::FromUTF8("大家好"));

    // Deleting the node asks first, and keeps the system messages.
    boxes.answers = {IDNO, IDYES};
    EXPECT_TRUE(manager->RunCommand(ID_MSGMGR_DELETE));
    EXPECT_EQ(StoredHistory::texts("0").size(), 1u);
    EXPECT_TRUE(manager->RunCommand(ID_MSGMGR_DELETE));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].textId, IDS_DELETE_ASK);
    EXPECT_TRUE(StoredHistory::texts("0").empty());
    // System messages live under their own key, so deleting the broadcasts' node leaves both of
    // them.
    EXPECT_EQ(StoredHistory::texts(kSysMsgKey).size(), 2u);
    EXPECT_EQ(manager->list().GetItemCount(), 0);
}

TEST_F(MsgMgrWindowTest, TextExportIsByteForByteCodePage936WithOneCrLfPerBreak) {
    StoreFixture();
    CMsgMgrWnd *manager = Open(nullptr);
    ASSERT_NE(manager, nullptr);
    // "10001" matches the root before anything else, so the export covers every owner.
    SelectNode(manager->tree(), "10001");
    std::string path = folder.path() + "/all.txt";
    // The fake save dialog returns this path.
    choosers.files = {wxString::FromUTF8(path.c_str())};
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_EXPORT_TEXT));
    const std::string dashes(50, '-');
    // Built in UTF-8 and converted as a whole. Each owner's section is 50 dashes, a heading and
    // dashes again. Each message follows as a time line with the sender, its text and a blank
    // line, and an extra CR LF closes the section. Sections follow the tree: the friend, then the
    // stranger keys "0" and "12345" in database order, then the system messages. The stored CR LF
    // is written once, and the relay note gets a line of its own.
    std::string expected = Gbk((dashes + "\r\n消息对象:10002(小明)\r\n" + dashes +
                                "\r\n"
                                "2023-11-15 06:13:20  小明\r\n你好/:)今天去吗？\r\n\r\n"
                                "2023-11-15 06:13:21  我\r\n去。\r\n八点见\r\n\r\n"
                                "2023-11-15 06:13:22  小明\r\n好的\r\n(通过服务器中转)\r\n\r\n"
                                "\r\n" +
                                dashes + "\r\n消息对象:0(0)\r\n" + dashes +
                                "\r\n"
                                "2023-11-15 06:13:26  我\r\n大家好\r\n\r\n"
                                "\r\n" +
                                dashes + "\r\n消息对象:12345(12345)\r\n" + dashes +
                                "\r\n"
                                "2023-11-15 06:13:25  12345\r\n陌生人来信\r\n\r\n"
                                "\r\n" +
                                dashes + "\r\n消息对象:系统消息\r\n" + dashes +
                                "\r\n"
                                "2023-11-15 06:13:23  10000\r\n服务器维护通知\r\n\r\n"
                                "2023-11-15 06:13:24  10009\r\n" +
                                StringFromId(167).utf8_string() +
                                "\r\n\r\n"
                                "\r\n")
                                   .c_str());
    // The file is compared as raw bytes, so any re-encoding or doubled CR would fail.
    EXPECT_EQ(ReadFile(path), expected);
    ASSERT_EQ(choosers.fileRequests.size(), 1u);
    // The save dialog is asked once, with a txt default and a single txt filter.
    EXPECT_EQ(choosers.fileRequests[0].defaultExtension, "txt");
    EXPECT_EQ(choosers.fileRequests[0].wildcard,
              wxString::FromUTF8("Talvo消息文本文件 (*.txt)|*.txt"));

    // From the list: the selected rows, each with its own sender, no dashes.
    SelectNode(manager->tree(), wxString::FromUTF8("系统消息"));
    manager->list().Select(1);
    // With the list active, export writes only the selected rows, each with its own sender and no
    // section headings.
    manager->SetActivePane(CMsgMgrWnd::Pane::List);
    choosers.files = {wxString::FromUTF8(path.c_str())};
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_EXPORT_TEXT));
    EXPECT_EQ(ReadFile(path), Gbk(("2023-11-15 06:13:23  10000\r\n服务器维护通知\r\n\r\n"
                                   "2023-11-15 06:13:24  10009\r\n" +
                                   StringFromId(167).utf8_string() + "\r\n\r\n")
                                      .c_str()));
}

TEST_F(MsgMgrWindowTest, DeletingListRowsWhileAMessageArrivesDeletesThoseRows) {
    for (const char *text : {"0", "1", "2", "3", "4"})
        ASSERT_TRUE(history.store(StoredHistory::Msg(xiaoming->qid, text)));
    CMsgMgrWnd *manager = Open(&xiaoming->qid);
    ASSERT_NE(manager, nullptr);
    CMsgListView &list = manager->list();
    // Stored after opening, so the list still holds the five loaded rows and not this one.
    ASSERT_TRUE(history.store(StoredHistory::Msg(xiaoming->qid, "arrived")));
    // Row 0 is still selected from opening, so rows "0" and "2" are selected. Deletion removes
    // exactly those and leaves "arrived" in storage, although it is not listed.
    list.Select(2);
    manager->SetActivePane(CMsgMgrWnd::Pane::List);
    // Import acts on the tree, so it is greyed while the list is active.
    EXPECT_FALSE(manager->IsEnabled(ID_MSGMGR_IMPORT));
    boxes.answers = {IDYES};
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_DELETE));
    EXPECT_EQ(StoredHistory::texts("10002"), (std::vector<std::string>{"1", "3", "4", "arrived"}));
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 3), "1");
    // Nothing is selected after deleting, so delete is greyed.
    EXPECT_EQ(list.GetSelectedItemCount(), 0);
    EXPECT_FALSE(manager->IsEnabled(ID_MSGMGR_DELETE));
}

// As a user does it: a pointer click on a pane, then 编辑 → 删除信息 from the menu bar
// by its keys. After a list row, only that row's message goes; after a tree node, every
// message of its owner. Nobody else's messages are touched either way.
TEST_F(MsgMgrWindowTest, TheMenuBarDeletesInThePaneLastClicked) {
    using namespace std::chrono_literals;
    // Uses the real X server, and the test stops at once without a display.
    XInput pointer;
    ASSERT_NE(pointer.display(), nullptr);
    for (const char *text : {"0", "1", "2", "3"})
        ASSERT_TRUE(history.store(StoredHistory::Msg(xiaoming->qid, text)));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(12345), "other")));
    CMsgMgrWnd *manager = Open(&xiaoming->qid);
    ASSERT_NE(manager, nullptr);
    // Waits until the window is mapped, then pumps 300 ms more before the pointer moves.
    ASSERT_TRUE(pumpUntil([&] { return manager->IsShownOnScreen(); }, 5s));
    pumpUntil([] { return false; }, 300ms);
    CMsgListView &list = manager->list();
    CMsgTreeView &tree = manager->tree();
    ASSERT_EQ(list.GetItemCount(), 4);

    auto clickAt = [&](wxWindow *pane, const wxRect &rect) {
        // Clicks 20 pixels in from the item's left edge at half its height, converted to screen
        // coordinates. The 200 ms of pumping lets the click reach the pane.
        const wxPoint at = pane->ClientToScreen(rect.GetPosition() + wxSize(20, rect.height / 2));
        pointer.moveTo(at.x, at.y);
        pointer.button(true);
        pointer.button(false);
        pumpUntil([] { return false; }, 200ms);
    };
    auto deleteFromMenuBar = [&] {
        // A yes is queued, and the number of boxes already shown lets the wait below detect the
        // new confirmation.
        boxes.answers = {IDYES};
        const size_t asked = boxes.shown.size();
        // Alt+E opens the Edit menu and d picks its delete entry. The wait ends once a new
        // confirmation box is shown, up to three seconds.
        pointer.chord({XK_Alt_L, XK_e});
        pumpUntil([] { return false; }, 300ms);
        pointer.tap(XK_d);
        EXPECT_TRUE(pumpUntil([&] { return boxes.shown.size() > asked; }, 3s));
        pumpUntil([] { return false; }, 200ms);
    };

    wxRect row;
    // Row 2 holds the message "2".
    ASSERT_TRUE(list.GetItemRect(2, row));
    clickAt(&list, row);
    EXPECT_EQ(list.GetFirstSelected(), 2);
    EXPECT_EQ(manager->activePane(), CMsgMgrWnd::Pane::List);
    // The menu bar offers the list's commands, not the tree's.
    EXPECT_FALSE(manager->IsEnabled(ID_MSGMGR_IMPORT));
    deleteFromMenuBar();
    // Only the clicked row goes: the stored texts 0..3 become 0, 1 and 3. The click also replaced
    // the selection of row 0.
    EXPECT_EQ(StoredHistory::texts("10002"), (std::vector<std::string>{"0", "1", "3"}));
    EXPECT_EQ(list.GetItemCount(), 3);

    wxRect node;
    // The node selected on open is the contact's, and true asks for the rectangle of its text
    // only.
    ASSERT_TRUE(tree.GetBoundingRect(tree.GetSelection(), node, true));
    clickAt(&tree, node);
    EXPECT_EQ(manager->activePane(), CMsgMgrWnd::Pane::Tree);
    EXPECT_TRUE(manager->IsEnabled(ID_MSGMGR_IMPORT));
    deleteFromMenuBar();
    // From the tree, every message of the owner is deleted, while the stranger's message stays.
    EXPECT_TRUE(StoredHistory::texts("10002").empty());
    EXPECT_EQ(StoredHistory::texts("12345"), std::vector<std::string>{"other"});
}

TEST_F(MsgMgrWindowTest, CommandsFollowTheActivePane) {
    CMsgMgrWnd *manager = Open(nullptr);
    ASSERT_NE(manager, nullptr);
    // Opened with no contact, so no node or row is selected. Each case sets the pane and checks
    // the greying, and commands needing an owner or a selection stay disabled.
    struct Case {
        CMsgMgrWnd::Pane pane;
        int command;
        bool enabled;
    } cases[] = {
        {CMsgMgrWnd::Pane::Tree, ID_MSGMGR_IMPORT, true},
        {CMsgMgrWnd::Pane::Tree, ID_MSGMGR_BACKUP, true},
        {CMsgMgrWnd::Pane::Tree, ID_MSGMGR_EXPORT_BAK, false},
        {CMsgMgrWnd::Pane::Tree, ID_MSGMGR_EXPORT_INFO, false},
        {CMsgMgrWnd::Pane::Tree, ID_MSGMGR_DELETE, false},
        {CMsgMgrWnd::Pane::Tree, ID_MSGMGR_EXPORT_TEXT, true},
        {CMsgMgrWnd::Pane::List, ID_MSGMGR_IMPORT, false},
        {CMsgMgrWnd::Pane::List, ID_MSGMGR_DELETE, false},
        {CMsgMgrWnd::Pane::View, ID_MSGMGR_DELETE, false},
        {CMsgMgrWnd::Pane::View, ID_EDIT_SELECT_ALL, true},
        {CMsgMgrWnd::Pane::View, ID_EDIT_COPY, false},
        {CMsgMgrWnd::Pane::Tree, ID_EDIT_SELECT_ALL, false},
        {CMsgMgrWnd::Pane::View, ID_MSGMGR_FIND, true},
    };
    for (const Case &c : cases) {
        manager->SetActivePane(c.pane);
        EXPECT_EQ(manager->IsEnabled(c.command), c.enabled) << c.command;
    }
    manager->SetActivePane(CMsgMgrWnd::Pane::Tree);
    // Once a contact node is selected, the tree's commands that act on one owner become enabled.
    SelectNode(manager->tree(), "10002");
    EXPECT_TRUE(manager->IsEnabled(ID_MSGMGR_EXPORT_BAK));
    EXPECT_TRUE(manager->IsEnabled(ID_MSGMGR_EXPORT_INFO));
    EXPECT_TRUE(manager->IsEnabled(ID_MSGMGR_DELETE));
    // The label depends on the pane: the tree's names a font colour and the view's a font, both
    // with the &F accelerator.
    EXPECT_EQ(manager->ChooseFontLabel(), wxString::FromUTF8("选择字体颜色(&F)..."));
    manager->SetActivePane(CMsgMgrWnd::Pane::View);
    EXPECT_EQ(manager->ChooseFontLabel(), wxString::FromUTF8("选择字体(&F)..."));

    // The pane's menu offers the same commands, greyed alike.
    manager->SetActivePane(CMsgMgrWnd::Pane::Tree);
    manager->tree().popupMenu();
    ASSERT_EQ(menus.shown.size(), 1u);
    std::vector<std::pair<int, bool>> items;
    // Entries with command 0 are skipped, so the comparison covers only commands and their enabled
    // state, in menu order.
    for (const FakePopupMenus::Item &item : menus.shown[0])
        if (item.command != 0) items.emplace_back(item.command, item.enabled);
    EXPECT_EQ(items, (std::vector<std::pair<int, bool>>{{ID_MSGMGR_EXPORT_TEXT, true},
                                                        {ID_MSGMGR_EXPORT_BAK, true},
                                                        {ID_MSGMGR_EXPORT_INFO, true},
                                                        {ID_MSGMGR_DELETE, true},
                                                        {ID_CHOOSE_FONT, true},
                                                        {ID_CHOOSE_BKCOLOR, true}}));
}

// The rows may hold a whole history: they go when the manager closes, not later with
// the window, so that their memory can be given back then.
TEST_F(MsgMgrWindowTest, ClosingFreesTheListsMessagesAtOnce) {
    StoreFixture();
    CMsgMgrWnd *manager = Open(&xiaoming->qid);
    ASSERT_NE(manager, nullptr);
    // A reference into the window's list model. It stays readable only until the window is
    // deleted.
    const MsgListModel &rows = manager->list().model();
    ASSERT_GT(rows.size(), 0u);
    // close() empties the model at once, while deleting the window waits for idle time.
    manager->close();
    // Read before the idle time deletes the window.
    EXPECT_EQ(rows.size(), 0u);
    EXPECT_EQ(manager->list().GetItemCount(), 0);
    // The deferred deletion runs here, so rows must not be read after this line.
    pumpPending();
}

TEST_F(MsgMgrWindowTest, AChangeOfUserClosesTheManagerAndItsLookStaysWithItsUser) {
    CMsgMgrWnd *manager = Open(nullptr);
    ASSERT_NE(manager, nullptr);
    manager->SetActivePane(CMsgMgrWnd::Pane::Tree);
    // Colours are handed out in order: red answers the font command and blue the background
    // command.
    choosers.colours = {wxColour(255, 0, 0), wxColour(0, 0, 255)};
    ASSERT_TRUE(manager->RunCommand(ID_CHOOSE_FONT));
    ASSERT_TRUE(manager->RunCommand(ID_CHOOSE_BKCOLOR));
    EXPECT_EQ(manager->tree().GetForegroundColour(), wxColour(255, 0, 0));

    // The login has moved the data folder on before the user is unloaded.
    std::string next = folder.path() + "/10002/";
    fs::create_directories(next);
    setDataDir(next);
    // Unloading the user closes the manager, and the wait ends when no manager is left among the
    // top-level windows.
    main.link.unloadUser();
    EXPECT_TRUE(pumpUntil([] {
        for (wxWindow *window : wxTopLevelWindows)
            if (dynamic_cast<CMsgMgrWnd *>(window)) return false;
        return true;
    }));
    // The look is saved as message.cfg in the folder of the user who opened the manager, not in
    // the folder current at unload.
    EXPECT_TRUE(fs::exists(account + "message.cfg"));
    EXPECT_FALSE(fs::exists(next + "message.cfg"));

    // Its user's next manager looks the same (the unloaded contacts are gone from the list).
    main.folders.clear();
    // Pointing back at the first account lets the reopened manager read that user's saved colours.
    setDataDir(account);
    manager = Open(nullptr);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->tree().GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(manager->tree().GetBackgroundColour(), wxColour(0, 0, 255));
}

TEST_F(MsgMgrWindowTest, BackupsRefuseTheAccountsDatabasesAndSayWhy) {
    StoreFixture();
    // Writes user.db, so both of the account's databases exist when they are chosen as targets.
    ASSERT_TRUE(saveUser(main.link.myInfo));
    CMsgMgrWnd *manager = Open(nullptr);
    ASSERT_NE(manager, nullptr);
    std::string before = ReadFile(account + "msg.db");
    // One chosen file per backup command: first the account's own msg.db, then user.db. Both are
    // refused with a message, and msg.db keeps its bytes and its three contact messages.
    choosers.files = {wxString::FromUTF8((account + "msg.db").c_str()),
                      wxString::FromUTF8((account + "user.db").c_str())};
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_BACKUP));
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_BACKUP));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].textId, IDS_OWN_DATABASE);
    EXPECT_EQ(ReadFile(account + "msg.db"), before);
    EXPECT_EQ(StoredHistory::texts("10002").size(), 3u);

    // A backup of everything, imported into a fresh account.
    std::string backup = folder.path() + "/all.bak";
    choosers.files = {wxString::FromUTF8(backup.c_str())};
    // A backup into a new file shows no box, so the count stays at two.
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_BACKUP));
    EXPECT_EQ(boxes.shown.size(), 2u);
    std::string fresh = folder.path() + "/10003/";
    fs::create_directories(fresh);
    // The import runs in an empty account and brings back every key: three contact messages, two
    // system messages and one broadcast.
    setDataDir(fresh);
    choosers.files = {wxString::FromUTF8(backup.c_str())};
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_IMPORT));
    EXPECT_EQ(StoredHistory::texts("10002").size(), 3u);
    EXPECT_EQ(StoredHistory::texts(kSysMsgKey).size(), 2u);
    EXPECT_EQ(StoredHistory::texts("0").size(), 1u);
}

// A reader that dies on the chosen file, or hangs on it, leaves the history as it was,
// and the user is told the import did not happen.
TEST_F(MsgMgrWindowTest, AnImportWhoseReaderDiesOrHangsSaysSoAndChangesNothing) {
    StoreFixture();
    CMsgMgrWnd *manager = Open(nullptr);
    ASSERT_NE(manager, nullptr);
    std::string backup = folder.path() + "/all.bak";
    choosers.files = {wxString::FromUTF8(backup.c_str())};
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_BACKUP));
    std::vector<std::string> keys;
    ASSERT_TRUE(loadMsgKeys(keys));  // closes msg.db
    const std::string before = ReadFile(account + "msg.db");
    // A short limit, so the hanging script is stopped well before its 30-second sleep ends.
    setHistoryReaderTimeLimit(300);
    // One reader script kills itself with SIGSEGV, and the other replaces itself with a 30-second
    // sleep.
    for (const char *body : {"kill -SEGV $$", "exec sleep 30"}) {
        SCOPED_TRACE(body);
        const std::string reader = folder.path() + "/reader.sh";
        std::ofstream(reader) << "#!/bin/sh\n" << body << "\n";
        // owner_all makes the freshly written script executable before the manager runs it.
        fs::permissions(reader, fs::perms::owner_all);
        setHistoryReaderPath(reader);
        // Cleared so each case counts only its own box.
        boxes.shown.clear();
        choosers.files = {wxString::FromUTF8(backup.c_str())};
        ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_IMPORT));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].textId, IDS_IMPORT_FAILED);
        // EXPECT_TRUE on == keeps a failure from printing the whole database.
        EXPECT_TRUE(ReadFile(account + "msg.db") == before);
    }
    // Restores the default limit for later tests.
    setHistoryReaderTimeLimit(kHistoryReaderTimeLimitMs);
}

TEST_F(MsgMgrWindowTest, BackingUpSelectedIntoADamagedFileSaysSoAndLeavesIt) {
    StoreFixture();
    CMsgMgrWnd *manager = Open(&xiaoming->qid);
    ASSERT_NE(manager, nullptr);
    manager->SetActivePane(CMsgMgrWnd::Pane::Tree);
    // The contact's node is selected, so exporting the selection has an owner.
    ASSERT_NE(manager->tree().GetSelectedOwner(), nullptr);
    const std::string chosen = folder.path() + "/damaged.bak";
    // 8192 copies of one byte, which is not a valid backup.
    const std::string damaged(8192, '\x5a');
    std::ofstream(chosen, std::ios::binary) << damaged;
    choosers.files = {wxString::FromUTF8(chosen.c_str())};
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_EXPORT_BAK));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // One message box appears, its text says the file was left unchanged, and the file's bytes are
    // compared to confirm it.
    EXPECT_EQ(boxes.shown[0].textId, 682);
    EXPECT_TRUE(boxes.shown[0].text.Contains(wxString::FromUTF8("该文件没有改动")));
    EXPECT_TRUE(ReadFile(chosen) == damaged);
}

TEST_F(MsgMgrWindowTest, TheFindDialogListsWhereTheTextWasFound) {
    StoreFixture();
    CMsgMgrWnd *manager = Open(nullptr);
    ASSERT_NE(manager, nullptr);
    // The find dialog opens as a child of the manager, so it is found by scanning the manager's
    // children.
    ASSERT_TRUE(manager->RunCommand(ID_MSGMGR_FIND));
    pumpPending();
    CMsgSearchDlg *find = nullptr;
    for (wxWindow *child : manager->GetChildren())
        if ((find = dynamic_cast<CMsgSearchDlg *>(child))) break;
    ASSERT_NE(find, nullptr);
    auto *choice = dynamic_cast<wxChoice *>(find->FindWindow(IDC_FIND_FRIEND));
    ASSERT_NE(choice, nullptr);
    // Before any search the friend choice is the all-contacts entry, records are enabled and
    // details are not.
    EXPECT_EQ(choice->GetStringSelection(), wxString::FromUTF8("全部"));
    EXPECT_TRUE(find->FindWindow(IDC_FIND_RECORDS)->IsEnabled());
    EXPECT_FALSE(find->FindWindow(IDC_FIND_DETAILS)->IsEnabled());
    dynamic_cast<wxTextCtrl *>(find->FindWindow(IDC_FIND_TEXT))->SetValue(wxString::FromUTF8("好"));
    find->OnSearch();
    auto *results = dynamic_cast<wxListCtrl *>(find->FindWindow(IDC_FIND_RESULTS));
    ASSERT_NE(results, nullptr);
    // Two of 小明's, the broadcast, and the notice of being added.
    ASSERT_EQ(results->GetItemCount(), 4);
    // Rows follow storage order. Column 1 joins the time, two spaces and the text, as the text
    // export does.
    EXPECT_EQ(results->GetItemText(0, 0), wxString::FromUTF8("小明"));
    EXPECT_EQ(results->GetItemText(2, 1), wxString::FromUTF8("2023-11-15 06:13:26  大家好"));
    // Repaints before pumping so the screenshot shows the filled results.
    find->Update();
    pumpPending();
    saveWindowShot(find, "msg_search");
    find->Close();
    EXPECT_FALSE(find->IsShown());
}

}  // namespace

/*
 * Drives the chat history list box and the system history dialog through real wx events. Fake
 * popup menus and message boxes answer from queued replies and record what was shown. Each test
 * stores messages in a temporary data folder, opens the window, acts on it, then compares the
 * stored records. A message stored after a window is loaded must never shift which entry a delete
 * removes. Entry headers use the contact's nick for incoming messages and the user's own nick for
 * outgoing ones.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <list>
#include <memory>

#include "core/user_files.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/window_slots.h"
#include "ui/chat/chat_control_ids.h"
#include "ui/chat/chat_windows.h"
#include "ui/chat/history_list_box.h"
#include "ui/chat/sys_history_dlg.h"
#include "ui/widgets/list_ctrl_ex.h"

namespace {

class HistoryWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        // Set before any store so saveMsg writes into the temporary folder.
        setDataDir(folder.path() + "/");
        main.link.myInfo.nick = "\xce\xd2";  // "我"
        main.link.contacts.push_back(std::make_unique<ZynContact>());
        main.link.contacts.back()->qid = friendKey;
        main.link.contacts.back()->nick = "\xd0\xa1\xc3\xf7";  // "小明"
    }

    void store(const QID &qid, const std::string &text, uint8_t type = MSG_TEXT,
               uint8_t flags = MSG_FLAG_INCOMING) {
        ZynMsg msg;
        msg.type = type;
        msg.flags = flags;
        msg.qid = qid;
        // Pre-increment gives strictly rising timestamps, so the load order is fixed.
        msg.when = 1700000000 + ++count;
        msg.text = text;
        ASSERT_TRUE(saveMsg(msg));
    }
    std::vector<std::string> stored(const QID *qid) {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        loadMsgs(qid, msgs, 0);
        std::vector<std::string> texts;
        for (auto msg = msgs.rbegin(); msg != msgs.rend(); ++msg) texts.push_back((*msg)->text);
        return texts;
    }

    TempFolder folder;
    FakeMainWindow main;
    FakeMessageBoxes boxes;
    FakePopupMenus menus;
    QID friendKey{10002};
    uint32_t count = 0;
};

TEST_F(HistoryWindowsTest, TheHistoryListDrawsEntriesAndDeletesTheOneUnderThePointer) {
    store(friendKey, "\xc4\xe3\xba\xc3");  // "你好"
    // Flags 0 make this outgoing, so its header ends with the user's own nick (checked below).
    store(friendKey, "line one\r\nline two\r\nline three", MSG_TEXT, 0);
    store(friendKey, "newest");

    wxDialog frame(nullptr, wxID_ANY, "history", wxDefaultPosition, wxSize(420, 260));
    auto *list = new CHistoryListBox(&frame, IDC_CHAT_HISTORY_LIST);
    list->SetSize(frame.GetClientSize());
    // A qid that is not a contact fails and leaves the list empty.
    EXPECT_FALSE(list->LoadHistory(QID(10099)));
    EXPECT_EQ(list->GetItemCount(), 0u);
    ASSERT_TRUE(list->LoadHistory(friendKey));
    ASSERT_EQ(list->GetItemCount(), 3u);
    // An entry's text is a header ending in the sender's nick, then CRLF and the body. EndsWith
    // skips the time at the start of the header.
    EXPECT_TRUE(list->EntryText(0).EndsWith(wxString::FromUTF8("   小明\r\nnewest")));
    EXPECT_TRUE(list->EntryText(1).EndsWith(
        wxString::FromUTF8("   我\r\nline one\r\nline two\r\nline three")));
    EXPECT_TRUE(list->EntryText(2).EndsWith(wxString::FromUTF8("\r\n你好")));
    // Two line breaks in the text: four lines.
    int twoLines = list->GetItemRect(0).height;
    EXPECT_GT(twoLines, 0);
    EXPECT_EQ(list->GetItemRect(1).height, 2 * twoLines);
    frame.Show();
    pumpPending();
    // The window is shown and pending events are pumped first, so the shot captures a painted
    // window.
    saveWindowShot(&frame, "history_list");

    // A message stored meanwhile does not make the wrong one go.
    store(friendKey, "arrived meanwhile");
    wxWindow *body = list;
    // Two pixels below the top of row 1 lands on the outgoing "line one" entry.
    wxPoint onSecond(10, list->GetItemRect(1).y + 2);
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    click.SetPosition(onSecond);
    click.SetEventObject(body);
    // The reply is queued before the click, so the fake menu returns the delete command at once.
    menus.answers.push_back(ID_RECORD_DELETE);
    body->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(menus.shown.size(), 1u);
    ASSERT_EQ(menus.shown[0].size(), 3u);
    EXPECT_EQ(menus.shown[0][0].label, "复制记录");
    // The "line one" entry is gone and the newer arrival is untouched; the list does not pick up
    // the arrival.
    EXPECT_EQ(stored(&friendKey),
              (std::vector<std::string>{"arrived meanwhile", "newest", "\xc4\xe3\xba\xc3"}));
    EXPECT_EQ(list->GetItemCount(), 2u);

    // Below the last entry: no menu at all.
    click.SetPosition(wxPoint(10, list->GetClientSize().y - 2));
    body->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(menus.shown.size(), 1u);

    // Cut puts the entry on the clipboard and deletes it.
    list->SetSelection(0);
    // OnCut acts on the selected row 0, the "newest" entry.
    list->OnCut();
    EXPECT_EQ(stored(&friendKey),
              (std::vector<std::string>{"arrived meanwhile", "\xc4\xe3\xba\xc3"}));
    // The clipboard is checked only if it opens, so a session without a clipboard skips the check
    // instead of failing.
    if (wxTheClipboard->Open()) {
        wxTextDataObject text;
        EXPECT_TRUE(wxTheClipboard->GetData(text));
        EXPECT_TRUE(text.GetText().EndsWith("newest"));
        wxTheClipboard->Close();
    }
}

TEST_F(HistoryWindowsTest, TheSystemHistoryListsDeletesAndOpensSystemMessages) {
    store(QID(SYSTEM_UIN), "\xcf\xb5\xcd\xb3\xcd\xa8\xd6\xaa");  // "系统通知"
    // One message has empty text; it later shows up as "" in the stored history.
    store(QID(10007), "", MSG_ADDED);
    store(QID(10008), "please", MSG_AUTH_REQUEST);
    std::vector<std::string> opened;
    // The window slots are shared by the whole process, so the current creators are saved here and
    // reinstalled at the end.
    auto previousMsg = windowSlots().sysMsg.creator();
    auto previousHistory = windowSlots().sysHistory.creator();
    // The real chat windows are installed first. Then the system message slot is replaced so that
    // opening a message records its qid instead of creating a window.
    InstallChatWindows();
    windowSlots().sysMsg.install([&opened](const ZynMsg &msg) -> wxWindow * {
        opened.push_back(msg.qid.toString());
        return nullptr;
    });

    auto *window = dynamic_cast<CSysHistoryDlg *>(windowSlots().sysHistory.open());
    ASSERT_NE(window, nullptr);
    // A second open hands back the same dialog rather than making another.
    EXPECT_EQ(windowSlots().sysHistory.open(), window);  // one at most
    auto *list = dynamic_cast<CListCtrlEx *>(window->FindWindow(IDC_SYS_LIST));
    ASSERT_NE(list, nullptr);
    // All three stored messages are listed: the notice, the MSG_ADDED message and the auth
    // request.
    ASSERT_EQ(list->GetItemCount(), 3);
    pumpPending();
    saveWindowShot(window, "sys_history");

    // With no row selected, delete only shows a message box.
    click(window, IDC_SYS_DELETE);  // nothing selected
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 163);

    // Row 2 is the oldest, the SYSTEM_UIN notice, so activating it opens that message with its
    // qid.
    list->SelectItem(2);  // the oldest
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, IDC_SYS_LIST);
    activate.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(opened, std::vector<std::string>{"10000"});

    store(QID(SYSTEM_UIN), "arrived meanwhile");
    // Row 2 is still selected. The newer arrival must not shift it, so the notice is deleted and
    // the arrival stays.
    click(window, IDC_SYS_DELETE);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(stored(nullptr), (std::vector<std::string>{"arrived meanwhile", "please", ""}));

    // Delete all asks first; answering IDNO keeps all three records.
    boxes.answers.push_back(IDNO);
    click(window, IDC_SYS_DELETE_ALL);
    EXPECT_EQ(stored(nullptr).size(), 3u);
    boxes.answers.push_back(IDYES);
    // With IDYES the history and the list both empty, and the last box shown carries text id 164.
    click(window, IDC_SYS_DELETE_ALL);
    EXPECT_EQ(boxes.shown.back().textId, 164);
    EXPECT_TRUE(stored(nullptr).empty());
    EXPECT_EQ(list->GetItemCount(), 0);

    // Cancel closes the dialog, so the link no longer finds it. The pump lets the deferred
    // destruction run before the slots are restored.
    click(window, wxID_CANCEL);
    EXPECT_EQ(main.link.findWindow(WINDOW_SYS_HISTORY), nullptr);
    pumpPending();
    windowSlots().sysMsg.install(previousMsg);
    windowSlots().sysHistory.install(previousHistory);
}

}  // namespace

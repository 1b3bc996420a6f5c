#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <list>
#include <memory>

#include "core/udp_session.h"
#include "core/user_files.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/chat/stored_msgs.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/window_slots.h"
#include "ui/chat/chat_windows.h"
#include "ui/chat/closed_sends.h"
#include "ui/chat/msg_edit.h"
#include "ui/chat/receivers_tree.h"
#include "ui/chat/send_msg_dlg.h"
#include "ui/chat/view_msg_dlg.h"

namespace {

class ConversationWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        setDataDir(folder.path() + "/");
        main.link.myInfo.nick = "\xce\xd2";                               // "我"
        bob = addContact(QID(10002), "\xd0\xa1\xc3\xf7", STATUS_ONLINE);  // "小明"
        carol = addContact(QID(10003), "carol", STATUS_ONLINE);
        addContact(QID(10004), "offline", STATUS_OFFLINE);
    }
    void TearDown() override {
        for (wxWindow *window : wxTopLevelWindows) window->Destroy();
        pumpPending();
    }

    ZynContact *addContact(const QID &qid, const std::string &nick, uint32_t status) {
        main.link.contacts.push_back(std::make_unique<ZynContact>());
        ZynContact *contact = main.link.contacts.back().get();
        contact->qid = qid;
        contact->nick = nick;
        contact->status = status;
        contact->face = 3;
        return contact;
    }
    static void click(wxWindow *window, int id) {
        wxWindow *button = window->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static CMsgEdit *input(wxWindow *window) {
        return dynamic_cast<CMsgEdit *>(window->FindWindow(1052));
    }
    TempFolder folder;
    FakeMainWindow main;
    FakeMessageBoxes boxes;
    ZynContact *bob = nullptr;
    ZynContact *carol = nullptr;
};

TEST_F(ConversationWindowsTest, TheSendWindowInBothModesAndForEveryone) {
    auto *normal = new CSendMsgDlg(bob, nullptr);
    EXPECT_FALSE(normal->FindWindow(1049)->IsShown());
    EXPECT_EQ(normal->FindWindow(1053)->GetLabel(), wxString::FromUTF8("对话模式(&T)"));
    input(normal)->setText(wxString::FromUTF8("你好 /:)"));
    pumpPending();
    saveWindowShot(normal, "send_normal");

    click(normal, 1053);
    EXPECT_TRUE(bob->flags & CF_CHAT_MODE);
    EXPECT_TRUE(normal->FindWindow(1049)->IsShown());
    EXPECT_EQ(normal->FindWindow(1053)->GetLabel(), wxString::FromUTF8("普通模式(&T)"));
    ZynMsg received;
    received.flags = MSG_FLAG_INCOMING;
    received.qid = bob->qid;
    received.when = 1700000000;
    received.text = "\xc4\xe3\xba\xc3\xa3\xa1";  // "你好！"
    normal->OnRecvMessage(received);
    pumpPending();
    saveWindowShot(normal, "send_chat_mode");

    click(normal, 1090);  // multi-send leaves chat mode for good
    EXPECT_FALSE(bob->flags & CF_CHAT_MODE);
    auto *tree = dynamic_cast<ReceiversTree *>(normal->FindWindow(1091));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Checked(), std::vector<QID>{bob->qid});
    EXPECT_FALSE(normal->FindWindow(1026)->IsEnabled());
    pumpPending();
    saveWindowShot(normal, "send_multi");

    auto *everyone = new CSendMsgDlg(nullptr, nullptr);
    EXPECT_EQ(everyone->GetTitle(), wxString::FromUTF8("系统消息"));
    EXPECT_EQ(everyone->FindWindow(1000)->GetLabel(), wxString::FromUTF8("所有人"));
    EXPECT_FALSE(everyone->FindWindow(1090)->IsShown());
    EXPECT_FALSE(everyone->FindWindow(1026)->IsShown());
    pumpPending();
    saveWindowShot(everyone, "send_everyone");
}

// A message carries the box's font: a fresh window's own before any window closed, then
// the font of the last window closed.
TEST_F(ConversationWindowsTest, ANewSendWindowStartsWithTheFontOfTheLastOneClosed) {
    auto *first = new CSendMsgDlg(bob, nullptr);
    ZynMsg font;
    input(first)->GetFont(font);
    EXPECT_FALSE(font.fontName.empty());
    EXPECT_GT(font.fontSize, 0);
    const CharFormat before = input(first)->GetDefaultCharFormat();
    CharFormat chosen;
    chosen.mask = CFM_FACE | CFM_SIZE | CFM_BOLD;
    chosen.faceName = "Monospace";
    chosen.height = 18 * 20;
    chosen.effects = CFE_BOLD;
    input(first)->ApplyToDefault(chosen);
    first->Close();
    pumpPending();

    auto *second = new CSendMsgDlg(carol, nullptr);
    input(second)->GetFont(font);
    EXPECT_EQ(font.fontName, "Monospace");
    EXPECT_EQ(font.fontSize, 18);
    EXPECT_EQ(font.fontStyle, 1);
    // The next tests start from the box's own font again.
    input(second)->SetDefaultCharFormat(before);
    second->Close();
    pumpPending();
}

TEST_F(ConversationWindowsTest, RefusedSendsTellTheUserAndSendNothing) {
    auto *window = new CSendMsgDlg(bob, nullptr);
    click(window, 1029);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 122);

    wxString faces;
    for (int i = 0; i < 200; ++i) faces += wxString::FromUTF8("/<QQ>你");  // 1400 bytes
    input(window)->setText(faces);
    click(window, 1029);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].textId, 590);
    EXPECT_TRUE(window->FindWindow(1029)->IsEnabled());
}

TEST_F(ConversationWindowsTest, ViewerShowsPendingMessagesOneByOne) {
    for (const char *text : {"first", "second"}) {
        auto msg = std::make_unique<ZynMsg>();
        msg->flags = MSG_FLAG_INCOMING;
        msg->qid = bob->qid;
        msg->when = 1700000000;
        msg->text = text;
        main.link.addPendingMsg(std::move(msg));
    }
    auto *viewer = new CViewMsgDlg(bob, nullptr);
    viewer->Show();
    EXPECT_TRUE(viewer->FindWindow(1048)->IsEnabled());
    pumpPending();
    saveWindowShot(viewer, "view_msg");
    click(viewer, 1048);
    EXPECT_FALSE(viewer->FindWindow(1048)->IsEnabled());
    EXPECT_TRUE(main.link.pendingMsgs.empty());

    main.link.options.quickReply.clear();
    click(viewer, 7);  // no quick-reply text: nothing, the viewer stays
    EXPECT_EQ(main.link.findWindow(WINDOW_VIEW_MSG, &bob->qid), viewer);
}

TEST_F(ConversationWindowsTest, AQuickReplyKeepsTheDraftAndAClosedWindowsSendIsStillStored) {
    // A session whose server never answers: the test acknowledges in its place.
    main.link.udpSession = std::make_unique<UdpSession>(&main.link, main.link.generator);
    main.link.udpSession->connect("127.0.0.1", 9);
    auto *window = new CSendMsgDlg(bob, nullptr);
    input(window)->setText("draft");
    ASSERT_TRUE(window->SendText(wxString::FromUTF8("快捷回复")));
    EXPECT_FALSE(window->SendText("while one waits"));
    main.link.onAck(window->seq);
    EXPECT_EQ(storedCount(bob->qid), 1);
    EXPECT_EQ(input(window)->getTextWithCodes(), "draft");
    EXPECT_EQ(main.link.findWindow(WINDOW_SEND_MSG, &bob->qid), window);

    click(window, 1029);
    uint32_t waiting = window->seq;
    ASSERT_NE(waiting, 0u);
    click(window, wxID_CANCEL);
    EXPECT_EQ(main.link.findWindow(WINDOW_SEND_MSG, &bob->qid), nullptr);
    pumpPending();
    main.link.onAck(waiting);
    EXPECT_EQ(storedCount(bob->qid), 2);
    EXPECT_EQ(ClosedSends::instance(), nullptr);
    main.link.udpSession.reset();
}

}  // namespace

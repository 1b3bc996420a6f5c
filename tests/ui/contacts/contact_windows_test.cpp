// The system-message, session-request and delete-friend windows as a user sees them,
// with a server session that never answers: the test answers in the server's place.
#include "ui/contacts/contact_windows.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/auth_request.h"
#include "core/db_stream.h"
#include "core/plugin.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/slot_recorder.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/del_friend_dlg.h"
#include "ui/contacts/send_request_dlg.h"
#include "ui/contacts/sys_msg_dlg.h"
#include "ui/widgets/busy_face.h"
#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/rich_edit_ctrl_ex.h"

namespace {

// Bob's number is used both for the contact addBob adds and as the sender of every message built
// by message().
const QID kBob(10002);

class ContactWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        InstallContactWindows();
        setDataDir(folder.path() + "/");
        main.link.myInfo.qid = QID(10001);
        main.link.myInfo.nick = "\xce\xd2";  // "我"
        main.link.myInfo.face = 5;
        main.link.udpSession = std::make_unique<UdpSession>(&main.link, main.link.generator);
        main.link.udpSession->connect("127.0.0.1", 9);
    }
    void TearDown() override {
        // Destroy on a top-level window is deferred, so pumpPending lets the windows go before the
        // user is unloaded and the session dropped.
        for (wxWindow *window : wxTopLevelWindows) window->Destroy();
        pumpPending();
        main.link.unloadUser();
        main.link.udpSession.reset();
        clearPlugins();
    }

    // The returned reference points into the object owned by the contacts vector, so it stays
    // valid until that entry is removed.
    ZynContact &addBob(uint32_t kind) {
        main.link.contacts.push_back(std::make_unique<ZynContact>());
        ZynContact &bob = *main.link.contacts.back();
        bob.qid = kBob;
        bob.nick = "\xd0\xa1\xc3\xf7";  // "小明"
        bob.face = 3;
        bob.type = kind;
        return bob;
    }
    // All of these are incoming, relayed messages from Bob stamped with the same fixed time.
    static ZynMsg message(uint8_t type, const std::string &text) {
        ZynMsg msg;
        msg.type = type;
        msg.flags = MSG_FLAG_INCOMING | MSG_FLAG_RELAYED;
        msg.qid = kBob;
        msg.when = 1700000000;
        msg.text = text;
        return msg;
    }
    // The request text is the plug-in name, the note and a trailing 32-bit zero, written in that
    // order; the windows show the name and note read back from it.
    static ZynMsg sessionRequest(const std::string &name, const std::string &note) {
        TextOutStream form;
        form.writeString(name).writeString(note).writeU32(0);
        return message(MSG_SESSION_REQUEST, form.text());
    }
    static void registerChess() {
        auto chess = std::make_unique<NetPlugin>();
        chess->name = "chess";
        chess->displayName = "Chess";
        registerPlugin(chess.release());
    }
    // Fires the button event a click would, after asserting that the button exists, is shown and
    // is enabled. A failed ASSERT only returns from this helper, so the caller goes on.
    static void click(wxWindow *window, int id) {
        wxWindow *button = window->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->IsShown() && button->IsEnabled()) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static bool shown(wxWindow *window, int id) {
        wxWindow *control = window->FindWindow(id);
        return control && control->IsShown();
    }
    // A hidden control counts as not enabled, so hidden buttons fail both this and shown().
    static bool enabled(wxWindow *window, int id) {
        wxWindow *control = window->FindWindow(id);
        return control && control->IsShown() && control->IsEnabled();
    }
    static wxString label(wxWindow *window, int id) { return window->FindWindow(id)->GetLabel(); }
    static CRichEditCtrlEx *body(wxWindow *window) {
        return dynamic_cast<CRichEditCtrlEx *>(window->FindWindow(IDC_SYSMSG_BODY));
    }
    static wxString bodyText(wxWindow *window) { return body(window)->getTextWithCodes(); }
    // The window came up whole on the screen.
    static void expectOnScreen(wxWindow *window) {
        pumpPending();
        EXPECT_TRUE(window->IsShown());
        // A fixed 1280×1024 screen; the whole window rectangle must lie inside it.
        wxRect screen(0, 0, 1280, 1024);
        EXPECT_TRUE(screen.Contains(window->GetScreenRect())) << window->GetLabel();
    }
    ZynWindow *registered(int type) const { return main.link.findWindow(type); }
    // A window that is not a ZynWindow casts to null and so is reported as not registered.
    bool isRegistered(wxWindow *window) const {
        auto *registration = dynamic_cast<ZynWindow *>(window);
        for (const ZynWindow *open : main.link.windows) {
            if (open == registration) return true;
        }
        return false;
    }

    TempFolder folder;
    FakeMainWindow main;
    FakeMessageBoxes boxes;
};

TEST_F(ContactWindowsTest, AnAuthorisationRequestIsRefusedWithAReasonNeverWithTheHint) {
    // A stranger asks with a face outside the pictures: it shows face 0.
    ZynMsg msg = message(MSG_AUTH_REQUEST, encodeAuthRequest({200, "\xd0\xa1\xc3\xf7", "hi"}));
    // Opening through the slot both creates the window and registers it under WINDOW_SYS_MSG.
    auto *window = dynamic_cast<CSysMsgDlg *>(windowSlots().sysMsg.open(msg));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(registered(WINDOW_SYS_MSG), window);
    EXPECT_EQ(window->GetTitle(), wxString::FromUTF8("系统消息"));
    EXPECT_EQ(label(window, IDC_USER_NUMBER), "10002");
    EXPECT_EQ(label(window, IDC_USER_NICK), wxString::FromUTF8("小明"));
    EXPECT_NE(bodyText(window).Find(wxString::FromUTF8("附加消息:hi")), wxNOT_FOUND);
    for (int id : {1098, 1097, 1084}) EXPECT_TRUE(enabled(window, id)) << id;
    EXPECT_FALSE(shown(window, IDC_SYSMSG_NOTE));
    expectOnScreen(window);
    saveWindowShot(window, "sys_msg_auth_request");

    // The first refuse click only turns the body into an editable reason with the prompt text and
    // sends nothing, so seq stays 0.
    click(window, IDC_SYSMSG_REFUSE);
    EXPECT_EQ(bodyText(window), StringFromId(132));
    EXPECT_TRUE(body(window)->IsEditable());
    EXPECT_EQ(window->seq, 0u);
    pumpPending();
    saveWindowShot(window, "sys_msg_refuse_reason");

    // A reason longer than the message can carry stops where it would not fit.
    body(window)->setText(wxString());
    // 1100 characters go in but only 1023 are kept.
    body(window)->insertText(wxString('x', 1100));
    pumpPending();
    EXPECT_EQ(body(window)->getMessageText().size(), 1023u);

    // The second refuse click sends the reason; seq becomes non-zero and both answer buttons are
    // disabled until the reply comes.
    click(window, IDC_SYSMSG_REFUSE);
    ASSERT_NE(window->seq, 0u);
    EXPECT_FALSE(enabled(window, IDC_SYSMSG_ACCEPT));
    EXPECT_FALSE(enabled(window, IDC_SYSMSG_REFUSE));
    // Acknowledging that seq replaces the body with the done text, hides accept and refuse, and
    // leaves add enabled.
    main.link.onAck(window->seq);
    EXPECT_EQ(bodyText(window), StringFromId(539));
    EXPECT_FALSE(shown(window, IDC_SYSMSG_ACCEPT));
    EXPECT_FALSE(shown(window, IDC_SYSMSG_REFUSE));
    EXPECT_TRUE(enabled(window, IDC_SYSMSG_ADD));

    // The recorder takes the detail slot's place, so clicking the face records Bob's number
    // instead of opening a window.
    SlotRecorder<const QID &> details(windowSlots().viewDetail);
    click(window, IDC_SYSMSG_FACE);
    ASSERT_EQ(details.opened.size(), 1u);
    EXPECT_EQ(std::get<0>(details.opened[0]), kBob);

    // Cancel closes the window and drops its registration.
    click(window, wxID_CANCEL);
    EXPECT_EQ(registered(WINDOW_SYS_MSG), nullptr);
}

TEST_F(ContactWindowsTest, AnAddedYouNoticeOffersOnlyAddAndClose) {
    // Run once with Bob unknown and once after he is added as a friend; in the second run add is
    // still shown but disabled.
    for (bool isFriend : {false, true}) {
        if (isFriend) addBob(CONTACT_FRIEND);
        auto *window = windowSlots().sysMsg.open(message(MSG_ADDED, ""));
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(shown(window, IDC_SYSMSG_ACCEPT));
        EXPECT_FALSE(shown(window, IDC_SYSMSG_REFUSE));
        EXPECT_TRUE(shown(window, IDC_SYSMSG_ADD));
        EXPECT_EQ(enabled(window, IDC_SYSMSG_ADD), !isFriend);
        EXPECT_TRUE(enabled(window, wxID_CANCEL));
        EXPECT_EQ(bodyText(window), StringFromId(167));
        pumpPending();
        saveWindowShot(window, isFriend ? "sys_msg_added_by_friend" : "sys_msg_added");
    }
    // The server's own text shows as it came; only close is offered.
    ZynMsg notice = message(MSG_TEXT, "\xbb\xb6\xd3\xad");  // "欢迎"
    // The sender is SYSTEM_UIN while the type stays ordinary text.
    notice.qid = QID(SYSTEM_UIN);
    auto *window = windowSlots().sysMsg.open(notice);
    EXPECT_EQ(bodyText(window), wxString::FromUTF8("欢迎"));
    for (int id : {1098, 1097, 1084}) EXPECT_FALSE(shown(window, id)) << id;
}

TEST_F(ContactWindowsTest, AddingAUserWhoDemandsAuthorisationOpensTheRequestArea) {
    addBob(CONTACT_FRIEND);  // the add command makes the target a friend first
    // The request is sent as the window opens, so seq is already non-zero and the window is
    // registered under WINDOW_ADD_FRIEND.
    auto *window = dynamic_cast<CSysMsgDlg *>(OpenAddFriend(kBob));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(registered(WINDOW_ADD_FRIEND), window);
    EXPECT_EQ(bodyText(window), StringFromId(168));
    EXPECT_EQ(label(window, IDC_USER_NICK), wxString::FromUTF8("小明"));
    EXPECT_FALSE(shown(window, IDC_SYSMSG_ACCEPT));
    EXPECT_NE(window->seq, 0u);
    const int shortHeight = window->GetSize().y;

    // Reply 1, the authorisation case here, opens the note area, grows the window and puts the
    // focus on the note.
    window->OnAddFriendReply(1);
    EXPECT_EQ(bodyText(window), StringFromId(156));
    EXPECT_TRUE(enabled(window, IDC_SYSMSG_NOTE));
    EXPECT_TRUE(enabled(window, IDC_SYSMSG_SEND_REQUEST));
    EXPECT_GT(window->GetSize().y, shortHeight);
    pumpPending();
    EXPECT_EQ(wxWindow::FindFocus(), window->FindWindow(IDC_SYSMSG_NOTE));
    expectOnScreen(window);
    saveWindowShot(window, "sys_msg_add_friend_request");

    // The note takes no more than the request's text form can carry.
    auto *note = dynamic_cast<GbkLimitedText *>(window->FindWindow(IDC_SYSMSG_NOTE));
    ASSERT_NE(note, nullptr);
    note->SetValue(wxString('n', 1100));
    // The cap is 1024 less 1, 2 and 3, which is 1018, so the 1100 characters set here are cut to
    // 1018.
    EXPECT_EQ(note->GetValue().length(), 1024u - 1 - 2 - 3);
    click(window, IDC_SYSMSG_SEND_REQUEST);
    ASSERT_NE(window->seq, 0u);
    main.link.onAck(window->seq);
    EXPECT_EQ(bodyText(window), StringFromId(539));
    EXPECT_FALSE(shown(window, IDC_SYSMSG_NOTE));
    // After the acknowledgement the note area closes and the window returns to its first height.
    EXPECT_EQ(window->GetSize().y, shortHeight);

    // A request the server never acknowledges says so.
    window->OnAddFriendReply(1);
    click(window, IDC_SYSMSG_SEND_REQUEST);
    main.link.onSendError(window->seq);
    EXPECT_EQ(bodyText(window), StringFromId(150));
    EXPECT_FALSE(shown(window, IDC_SYSMSG_NOTE));
}

// Every OnTimer call advances one shared busy-face count, whether it comes from either window kind
// or from a dialog destroyed since.
TEST_F(ContactWindowsTest, WaitingWindowsGoOnWithOneFaceCount) {
    auto *first = dynamic_cast<CSysMsgDlg *>(OpenAddFriend(kBob));
    auto *second = dynamic_cast<CSysMsgDlg *>(OpenAddFriend(QID(10003)));
    wxTimer timer;
    wxTimerEvent tick(timer);
    const int start = NextBusyFace();
    first->OnTimer(tick);
    second->OnTimer(tick);
    {
        // This dialog is destroyed at the brace, but the step it added to the count stays.
        CDelFriendDlg dialog(kBob, nullptr, nullptr);
        dialog.OnTimer(tick);
    }
    CDelFriendDlg later(kBob, nullptr, nullptr);
    later.OnTimer(tick);
    // The call that returned start also advanced the count, so the four ticks leave it at start +
    // 5, wrapping at 85; with start 83 the expected value is 3.
    EXPECT_EQ(NextBusyFace(), (start + 5) % 85);
}

TEST_F(ContactWindowsTest, AReceivedRequestIsAcceptedOnlyWhenItCanBe) {
    ZynContact &bob = addBob(CONTACT_FRIEND);
    (void)bob;
    // Bob is a friend but no chess plug-in is registered yet, so OK is disabled and the status
    // shows string 620.
    auto *unknown = windowSlots().sessionRequest.open(sessionRequest("chess", "a game?"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetLabel(), wxString::FromUTF8("发送请求"));
    EXPECT_EQ(label(unknown, wxID_OK), wxString::FromUTF8("接受请求"));
    EXPECT_FALSE(enabled(unknown, wxID_OK));
    EXPECT_EQ(label(unknown, IDC_REQUEST_STATUS), StringFromId(620));
    pumpPending();
    saveWindowShot(unknown, "send_request_unregistered");

    registerChess();
    // The queue size is sampled so the test can show that refusing sends nothing and accepting
    // sends exactly one packet.
    const size_t queued = main.link.udpSession->sendQueue().size();
    auto *refused = windowSlots().sessionRequest.open(sessionRequest("chess", "a game?"));
    // Once the plug-in is registered, its display name is added to the title, and the received
    // note is shown read-only.
    EXPECT_EQ(refused->GetLabel(), wxString::FromUTF8("发送请求 ---- Chess"));
    auto *note = dynamic_cast<wxTextCtrl *>(refused->FindWindow(IDC_REQUEST_NOTE));
    EXPECT_EQ(note->GetValue(), "a game?");
    EXPECT_FALSE(note->IsEditable());
    EXPECT_TRUE(enabled(refused, wxID_OK));
    EXPECT_EQ(label(refused, IDC_USER_NICK), wxString::FromUTF8("小明"));
    expectOnScreen(refused);
    saveWindowShot(refused, "send_request_received");
    click(refused, wxID_CANCEL);
    // Cancel refuses without sending and drops the window's registration.
    EXPECT_FALSE(isRegistered(refused));
    EXPECT_EQ(main.link.udpSession->sendQueue().size(), queued);

    auto *accepted = windowSlots().sessionRequest.open(sessionRequest("chess", "again?"));
    click(accepted, wxID_OK);
    EXPECT_FALSE(isRegistered(accepted));
    // The first window, opened before the plug-in existed, is left alone when another request is
    // accepted.
    EXPECT_TRUE(isRegistered(unknown));
    EXPECT_EQ(main.link.udpSession->sendQueue().size(), queued + 1);

    // From someone not in the contact list: nothing can be accepted, and the window says so.
    ZynMsg stranger = sessionRequest("chess", "hello");
    // Sender 10009 is not a contact, so OK stays disabled and the status shows string 621.
    stranger.qid = QID(10009);
    auto *window = windowSlots().sessionRequest.open(stranger);
    EXPECT_FALSE(enabled(window, wxID_OK));
    EXPECT_EQ(label(window, IDC_REQUEST_STATUS), StringFromId(621));
}

TEST_F(ContactWindowsTest, ASentRequestBlinksUntilAnsweredAndSaysWhenItIsNot) {
    registerChess();
    ZynContact &bob = addBob(CONTACT_FRIEND);
    auto *window = dynamic_cast<CSendRequestDlg *>(OpenSendRequest("chess", bob));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), wxString::FromUTF8("发送请求 ---- Chess"));
    EXPECT_EQ(label(window, wxID_OK), wxString::FromUTF8("发送请求"));

    // A 1,100-byte note cannot be typed: the field stops where the port would be lost.
    auto *note = dynamic_cast<GbkLimitedText *>(window->FindWindow(IDC_REQUEST_NOTE));
    ASSERT_NE(note, nullptr);
    note->SetValue(wxString('a', 1100));
    note->SetInsertionPointEnd();
    note->WriteText("b");
    // The cap here is 1024 less 5, 5 and 3, which is 1011. SetValue cuts the 1100 characters to
    // that length, and the typed 'b' is refused at the limit.
    EXPECT_EQ(note->GetValue(), wxString('a', 1024 - 5 - 5 - 3));
    note->SetValue(wxString::FromUTF8("下棋吗"));
    expectOnScreen(window);
    saveWindowShot(window, "send_request_send");

    click(window, wxID_OK);
    ASSERT_NE(window->seq, 0u);
    // The request sent through the server gets a seq below 0x10000; the direct one sent later gets
    // 0x10000 or more.
    EXPECT_LT(window->seq, 0x10000u);
    EXPECT_FALSE(enabled(window, wxID_OK));
    EXPECT_FALSE(note->IsEnabled());
    // A send error for that seq shows the timed-out string and enables OK and the note again, so
    // the user can retry.
    main.link.onSendError(window->seq);
    EXPECT_EQ(label(window, IDC_REQUEST_STATUS), StringFromId(150));
    EXPECT_TRUE(enabled(window, wxID_OK));
    EXPECT_TRUE(note->IsEnabled());
    pumpPending();
    saveWindowShot(window, "send_request_timed_out");

    // Over a direct session no send error would ever come: the window's own time-out ends it.
    bob.ip = bob.realIp = 0x7F000001;
    bob.port = 9;
    click(window, wxID_OK);
    ASSERT_GE(window->seq, 0x10000u);
    wxTimer timer;
    wxTimerEvent tick(timer);
    // The time-out handler is called by hand instead of waiting for the timer.
    window->OnDirectTimeout(tick);
    EXPECT_EQ(label(window, IDC_REQUEST_STATUS), StringFromId(150));
    EXPECT_TRUE(enabled(window, wxID_OK));

    click(window, wxID_OK);
    // An acknowledgement for the third send closes the window and leaves nothing registered under
    // WINDOW_SEND_REQUEST.
    main.link.onAck(window->seq);
    EXPECT_EQ(registered(WINDOW_SEND_REQUEST), nullptr);
}

TEST_F(ContactWindowsTest, DeletingEndsOnlyOnTheAcknowledgementOfTheLatestRequest) {
    addBob(CONTACT_FRIEND);
    // Building the dialog sends the delete request at once, so seq is set and the delete button
    // stays disabled while it waits.
    CDelFriendDlg dialog(kBob, nullptr, nullptr);
    EXPECT_EQ(dialog.GetTitle(), wxString::FromUTF8("删除好友"));
    EXPECT_EQ(label(&dialog, IDC_USER_NICK), wxString::FromUTF8("小明"));
    EXPECT_FALSE(dialog.FindWindow(IDC_DELFRIEND_DELETE)->IsEnabled());
    const uint32_t first = dialog.seq;
    ASSERT_NE(first, 0u);
    // The block runs while the dialog is modal, and its last acknowledgement is what lets
    // ShowModal return wxID_OK.
    whenModal(&dialog, [&] {
        auto *body = dynamic_cast<wxTextCtrl *>(dialog.FindWindow(IDC_DELFRIEND_BODY));
        EXPECT_EQ(body->GetValue(), StringFromId(149));
        expectOnScreen(&dialog);
        saveWindowShot(&dialog, "del_friend_waiting");
        // The send error shows the timed-out text and enables the delete button that the later
        // click needs.
        main.link.onSendError(first);
        EXPECT_EQ(body->GetValue(), StringFromId(150));
        pumpPending();
        saveWindowShot(&dialog, "del_friend_timed_out");
        SlotRecorder<const QID &> details(windowSlots().viewDetail);
        click(&dialog, IDC_DELFRIEND_FACE);
        EXPECT_EQ(details.opened.size(), 1u);
        click(&dialog, IDC_DELFRIEND_DELETE);
        // Retrying sends a new request, so seq changes and only the newest seq counts.
        EXPECT_NE(dialog.seq, first);
        EXPECT_NE(dialog.seq, 0u);
        main.link.onAck(first);  // the old request's answer ends nothing
        EXPECT_TRUE(dialog.IsModal());
        main.link.onAck(dialog.seq);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
}

TEST_F(ContactWindowsTest, ARemovalAcknowledgedAfterTheDialogWasLeftIsStillReported) {
    std::vector<QID> removed;
    uint32_t pending = 0;
    {
        // The third argument receives the removed number once the removal is acknowledged, even
        // after this dialog is destroyed at the closing brace.
        CDelFriendDlg dialog(kBob, nullptr, [&removed](const QID &qid) { removed.push_back(qid); });
        pending = dialog.seq;
        whenModal(&dialog, [&] { click(&dialog, wxID_CANCEL); });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    }
    EXPECT_TRUE(removed.empty());
    // The acknowledgement for the cancelled dialog's request still reaches the callback and clears
    // the registration.
    main.link.onAck(pending);
    EXPECT_EQ(removed, std::vector<QID>{kBob});
    EXPECT_EQ(registered(WINDOW_DEL_FRIEND), nullptr);

    // One that times out after all reports nothing and waits no more.
    CDelFriendDlg again(QID(10003), nullptr,
                        [&removed](const QID &qid) { removed.push_back(qid); });
    pending = again.seq;
    whenModal(&again, [&] { click(&again, wxID_CANCEL); });
    EXPECT_EQ(again.ShowModal(), wxID_CANCEL);
    // After a send error the pending removal is dropped, so a later acknowledgement for the same
    // seq adds nothing to removed.
    main.link.onSendError(pending);
    EXPECT_EQ(registered(WINDOW_DEL_FRIEND), nullptr);
    main.link.onAck(pending);
    EXPECT_EQ(removed.size(), 1u);
}

}  // namespace

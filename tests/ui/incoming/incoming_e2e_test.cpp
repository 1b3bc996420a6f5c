// Received messages end to end: a test server in this process (so that a web visitor
// can write), a friend run as the headless client, and the user's link with the
// incoming parts on the bridge, its contact list on screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <list>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/link.h"
#include "core/records.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "platform/event_timer.h"
#include "platform/gui/text_codec.h"
#include "server/account_store.h"
#include "server/fault_injector.h"
#include "server/server_socket.h"
#include "server/test_server.h"
#include "server/web_chat.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_sound_player.h"
#include "tests/support/slot_recorder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"
#include "tests/ui/e2e_user.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/link_bridge.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/incoming/incoming_parts.h"
#include "ui/options/option_control_ids.h"
#include "ui/options/option_reply_dlg.h"
#include "ui/options/sys_option_dlg.h"
#include "ui/widgets/zynet_ctrl.h"

using ::testing::ElementsAre;

namespace {

// Both the friend and the user sign in with this one password; SetUp says why they must share it.
constexpr const char *kPassword = "pw-both";

// The test server on a free UDP port of this process, ticking once a second.
class InProcessServer {
public:
    // Port 0 lets the socket take any free port, which port() then reports to the clients.
    InProcessServer() : server_(accounts_, socket_, systemClock(), false) {
        std::string error;
        listening = socket_.open(0, error);
        // Every datagram the socket receives goes to the server, which therefore answers only
        // while this process's event loop runs.
        socket_.setReceiver([this](const uint8_t *data, size_t length, const sockaddr_in &from) {
            server_.onDatagram(data, length, from);
        });
        // The timer calls server_.tick() once every 1000 ms through the lambda below.
        ticks_.start(1000);
    }
    uint16_t port() const { return socket_.port(); }
    TestServer &server() { return server_; }

    bool listening = false;

private:
    // Declared in the order they must be built: the socket takes faults_, the server takes
    // accounts_ and socket_, and the timer refers to server_. Reordering them would hand on
    // members that are not built yet.
    AccountStore accounts_;
    FaultInjector faults_{0, 0, 1};
    ServerSocket socket_{faults_};
    TestServer server_;
    EventTimer ticks_{[this] { server_.tick(); }};
};

// The user, whose list takes in the contacts the incoming parts add.
class User : public E2eUser {
public:
    using E2eUser::E2eUser;

    // Unlike the fixture's helper, a new contact gets a fixed nick converted by textToGbk and face
    // 3. An existing contact is first taken out of the list, then inserted into the new folder.
    ZynContact *AddContact(const QID &qid, int folder) override {
        ZynContact *contact = link.findContact(qid);
        if (contact) {
            list->model().removeContactItem(qid);
        } else {
            link.contacts.push_back(std::make_unique<ZynContact>());
            contact = link.contacts.back().get();
            contact->qid = qid;
            contact->nick = textToGbk(wxString::FromUTF8("小明"));
            contact->face = 3;
        }
        // The contact's type is derived from the folder it goes into.
        contact->type = ZynetModel::kindOfFolder(folder);
        list->model().insertContact(folder, contact);
        return contact;
    }
};

class IncomingE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        // Nothing below can reach the server unless its socket opened.
        ASSERT_TRUE(server.listening);
        // The server answers only while this process's loop runs: the friend's waits pump.
        friendClient = std::make_unique<TestClient>("friend", server.port());
        // friendLine pumps this process's loop while it waits, so the server can answer the
        // headless friend.
        ASSERT_FALSE(friendLine("onConnect 1").empty());
        friendClient->password = kPassword;
        friendClient->send(std::string("register ") + kPassword + " friend 0");
        const std::string uin = friendLine("onNewUIN ");
        ASSERT_FALSE(uin.empty());
        // The line starts with "onNewUIN ", which is nine characters, so substr(9) is the number
        // the server assigned.
        friendClient->uin = std::stoul(uin.substr(9));
        friendClient->send("login " + friendClient->id() + " " + kPassword + " 0");
        ASSERT_FALSE(friendLine("onLoginReply 0 ").empty());
        // The user's files go into the temporary home folder.
        user = std::make_unique<User>(home.path());
        // The cipher has one key per process, and the server here keys it with each
        // sender's password: the user shares the friend's.
        ASSERT_TRUE(user->signIn(server.port(), kPassword, "user"));
        // Sounds are on, with a different file for messages and for system messages, so tests can
        // tell which one played.
        user->link.options.flags = OPT_SOUND;
        user->link.options.sounds[SOUND_MSG] = "msg.wav";
        user->link.options.sounds[SOUND_SYSMSG] = "system.wav";
        friendKey = QID(friendClient->uin);
        // The friend is a contact in folder 0 before anything is sent, so its texts arrive as a
        // known friend's.
        user->AddContact(friendKey, 0);
    }
    void TearDown() override {
        // The friend goes first, then the user; server and home are members and are destroyed only
        // after this.
        friendClient.reset();
        user.reset();
    }
    // The user's number as text, which every command sent to the friend names as the receiver.
    std::string to() const { return user->link.myInfo.qid.formatUin(); }
    // The friend's count-th line that starts with prefix, while the loop runs; empty when
    // it does not come.
    std::string friendLine(const std::string &prefix, size_t count = 1) {
        HeadlessProcess &process = friendClient->process;
        std::vector<std::string> lines;
        pumpUntil(
            [&] {
                // Each pump polls the headless process and keeps its lines with the prefix. With
                // count 2 it waits for a second such line and returns lines[1].
                process.poll();
                lines = process.linesStartingWith(prefix);
                return lines.size() >= count;
            },
            std::chrono::milliseconds(TestClient::kWaitMs));
        // On failure, the friend's whole transcript is printed.
        EXPECT_GE(lines.size(), count) << prefix << "\n" << process.transcript();
        return lines.size() >= count ? lines[count - 1] : std::string();
    }
    bool pumpUntilPending(size_t count) {
        // Waits until the user's queue holds exactly count messages, not at least that many.
        return pumpUntil([&] { return user->link.pendingMsgs.size() == count; },
                         std::chrono::milliseconds(TestClient::kWaitMs));
    }

    // Declared first, so the server exists before SetUp makes the clients and is destroyed after
    // them.
    InProcessServer server;
    TempFolder home;
    FakeSoundPlayer sound;
    std::unique_ptr<TestClient> friendClient;
    std::unique_ptr<User> user;
    QID friendKey;
};

TEST_F(IncomingE2eTest, TwoTextsJumpOnceFlashAndOpenOldestFirst) {
    // Records each request to open the message viewer.
    SlotRecorder viewer(windowSlots().viewMsg);
    friendClient->send("msg " + to() + " first");
    friendClient->send("msg " + to() + " second");
    ASSERT_TRUE(pumpUntilPending(2));

    const ZynetModel &model = user->list->model();
    // Two texts from one friend make one jumping item, not two.
    ASSERT_EQ(model.jumpList().size(), 1u);
    EXPECT_EQ(model.jumpList().front().qid, friendKey);
    EXPECT_TRUE(user->flashing);
    ASSERT_NE(firstPendingMsg(user->link), nullptr);
    EXPECT_EQ(pendingIconOf(user->link, *firstPendingMsg(user->link)).kind, PendingIcon::Face);
    EXPECT_EQ(user->link.pendingMsgs.front()->text, "first");
    EXPECT_EQ(user->link.pendingMsgs.back()->text, "second");
    EXPECT_THAT(sound.played, ElementsAre("msg.wav", "msg.wav"));

    user->frame->Show();
    // The condition never holds, so this just runs the loop for 700 ms before the screenshot is
    // taken.
    pumpUntil([] { return false; }, std::chrono::milliseconds(700));
    saveWindowShot(user->frame, "incoming_jumping_face");

    // Opening asks for a viewer of the friend with the oldest message. The size checks below show
    // that it leaves the messages in the queue.
    user->parts->opener.OpenNextMsg();
    ASSERT_EQ(viewer.opened.size(), 1u);
    EXPECT_EQ(std::get<0>(viewer.opened[0])->qid, friendKey);
    // The viewer takes its messages through the main window, oldest first.
    std::unique_ptr<ZynMsg> older = mainWindow()->TakePendingMsg(&friendKey);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->text, "first");
    EXPECT_EQ(user->link.pendingMsgs.size(), 1u);
    // One message left keeps the tray flashing; taking the last one stops the flash and empties
    // the jump list.
    EXPECT_TRUE(user->flashing);
    mainWindow()->TakePendingMsg(&friendKey);
    EXPECT_FALSE(user->flashing);
    EXPECT_TRUE(model.jumpList().empty());
}

TEST_F(IncomingE2eTest, AwayTheAutomaticReplyAnswersTextsOnly) {
    // Records each request to open a chat window.
    SlotRecorder chats(windowSlots().sendMsg);
    ZynLink &link = user->link;
    link.myInfo.status = STATUS_AWAY;
    link.options.flags |= OPT_AUTO_REPLY;
    // The reply text is kept in the link's encoding through textToGbk, while the friend prints
    // what it receives as UTF-8.
    link.options.autoReply = textToGbk(wxString::FromUTF8("我不在"));

    // Neither an automatic reply, a system message nor a web visitor is answered.
    friendClient->send("sysmsg 1 " + to() + " an automatic reply");
    ASSERT_TRUE(pumpUntilPending(1));
    friendClient->send("sysmsg 5 " + to() + " added you");
    ASSERT_TRUE(pumpUntilPending(2));
    ASSERT_TRUE(sendVisitorMessage(server.server(), link.myInfo.qid.uin, 777, "from the page"));
    // A visitor's message asks for a chat window.
    ASSERT_TRUE(pumpUntil([&] { return !chats.opened.empty(); }));
    // The visitor's chat window is not built yet: the message waits in the queue.
    ASSERT_TRUE(pumpUntilPending(3));

    friendClient->send("msg " + to() + " are you there");
    ASSERT_TRUE(pumpUntilPending(4));
    // The friend prints what came as UTF-8.
    std::string reply = friendLine("onRecvMsg 1 " + to() + " ");
    EXPECT_NE(reply.find("我不在"), std::string::npos) << reply;
    // Runs another 1.5 s and then checks there is still one reply, so the system messages and the
    // visitor were not answered.
    pumpUntil([] { return false; }, std::chrono::milliseconds(1500));
    friendClient->process.poll();
    EXPECT_EQ(friendClient->process.linesStartingWith("onRecvMsg 1 ").size(), 1u)
        << friendClient->process.transcript();

    // Each was stored where it belongs.
    std::list<std::unique_ptr<ZynMsg>> stored;
    // Two messages are stored under the friend's key, one in the system history (nullptr), and the
    // visitor's text under the visitor's own key.
    ASSERT_TRUE(loadMsgs(&friendKey, stored, 0));
    EXPECT_EQ(stored.size(), 2u);
    stored.clear();
    ASSERT_TRUE(loadMsgs(nullptr, stored, 0));
    EXPECT_EQ(stored.size(), 1u);
    const QID visitor(777, kWebVisitorDomain);
    stored.clear();
    ASSERT_TRUE(loadMsgs(&visitor, stored, 0));
    EXPECT_EQ(stored.front()->text, "from the page");
    ZynContact *visitorContact = link.findContact(visitor, CONTACT_WEB);
    ASSERT_NE(visitorContact, nullptr);
    // The chat window was asked for the CONTACT_WEB contact found under the visitor's key.
    EXPECT_EQ(std::get<0>(chats.opened[0]), visitorContact);
}

TEST_F(IncomingE2eTest, TheAwayReplyWrittenInTheOptionsSheetIsWhatTheFriendGets) {
    FakeDataProtection protection;
    ZynLink &link = user->link;
    link.myInfo.status = STATUS_AWAY;
    const wxString typed = wxString::FromUTF8("开会中，稍后回复");
    {
        CSysOptionDlg sheet(user->frame, link);
        // Runs once the sheet is modal. It ticks the box and sends the checkbox event by hand,
        // since SetValue on a wxCheckBox raises none, then presses add, types the text and presses
        // OK.
        whenModal(&sheet, [&] {
            wxWindow *page = sheet.GetPage(OPTION_PAGE_REPLY);
            auto *box = dynamic_cast<wxCheckBox *>(page->FindWindow(IDC_OPT_AUTO_REPLY));
            box->SetValue(true);
            wxCommandEvent ticked(wxEVT_CHECKBOX, IDC_OPT_AUTO_REPLY);
            ticked.SetEventObject(box);
            box->ProcessWindowEvent(ticked);
            wxCommandEvent add(wxEVT_BUTTON, IDC_OPT_AUTO_REPLY_ADD);
            add.SetEventObject(page->FindWindow(IDC_OPT_AUTO_REPLY_ADD));
            page->FindWindow(IDC_OPT_AUTO_REPLY_ADD)->ProcessWindowEvent(add);
            dynamic_cast<wxTextCtrl *>(page->FindWindow(IDC_OPT_AUTO_REPLY_TEXT))->SetValue(typed);
            sheet.PressOK();
        });
        ASSERT_EQ(sheet.RunModal(OPTION_PAGE_REPLY), wxID_OK);
    }
    // OK stores the typed text, converted by textToGbk, in the link's options.
    EXPECT_EQ(link.options.autoReply, textToGbk(typed));

    // The user is away with this reply set, so the friend's text is answered with it, and the
    // friend prints the reply as UTF-8.
    friendClient->send("msg " + to() + " are you there");
    const std::string reply = friendLine("onRecvMsg 1 " + to() + " ");
    EXPECT_NE(reply.find(typed.utf8_string()), std::string::npos) << reply;
}

}  // namespace

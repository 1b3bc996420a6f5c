// The system-message, session-request and delete-friend windows against the test server,
// with headless clients as the other users.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/plugin.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "platform/event_timer.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/contact_windows.h"
#include "ui/contacts/del_friend_dlg.h"
#include "ui/contacts/sys_msg_dlg.h"
#include "ui/widgets/rich_edit_ctrl_ex.h"

#if defined(TALVO_SERVER_PATH) && defined(TALVO_HEADLESS_PATH) && defined(TALVO_FIXTURE_DIR)

namespace {

using namespace std::chrono_literals;

// Fixture plugin path. It is used to load the echo plugin into this process and later, through
// dlopen with RTLD_NOLOAD, to find that same loaded copy and read its log.
const std::string kEcho = TALVO_FIXTURE_DIR "/plugins/echo_session.so";

// Each test gets its own server process, temp folder and fake main window. The fake window records
// every link callback as a text line in main.ui.calls, and the helpers below match those lines by
// prefix.
class ContactsE2eTest : public ::testing::Test {
protected:
    // The server is started last. The ASSERT aborts only SetUp, so a server that never listens
    // fails the test before any client is started.
    void SetUp() override {
        UseTestPictures();
        InstallContactWindows();
        server = std::make_unique<ServerProcess>(TALVO_SERVER_PATH, std::vector<std::string>{});
        ASSERT_TRUE(server->waitUntilListening());
    }
    // Windows are destroyed first and the pending events pumped, so deferred destruction completes
    // before the user is unloaded and the session reset. The resend timer is stopped before the
    // session it drives goes away, and plugins registered by a test are cleared last.
    void TearDown() override {
        for (wxWindow *window : wxTopLevelWindows) window->Destroy();
        pumpPending();
        main.link.unloadUser();
        resend.stop();
        main.link.udpSession.reset();
        clearPlugins();
    }

    // Scans the call log from newest to oldest. rfind(prefix, 0) == 0 is a starts-with test.
    // Returns the latest matching line, or an empty string if none matches.
    std::string lastCall(const std::string &prefix) const {
        for (auto line = main.ui.calls.rbegin(); line != main.ui.calls.rend(); ++line) {
            if (line->rfind(prefix, 0) == 0) return *line;
        }
        return {};
    }
    // Pumps the event loop until a matching call exists or 15 seconds pass, and returns false on
    // time-out. An older matching line also satisfies it at once, so prefixes include enough
    // detail to pick the intended call.
    bool waitForCall(const std::string &prefix) {
        return pumpUntil([&] { return !lastCall(prefix).empty(); }, 15s);
    }

    // Our side registers a number and signs in, as "me".
    void signIn() {
        // The order matters: connect, register, learn the number, point the data directory at the
        // temp folder, then log in. Each step waits for its callback before the next one is sent.
        main.link.udpSession = std::make_unique<UdpSession>(&main.link, main.link.generator, clock);
        // Ticks every 100 and calls checkSendQueue on each tick, so queued packets go out while
        // the test waits.
        resend.start(100);
        main.link.udpSession->connect("127.0.0.1", server->port());
        ASSERT_TRUE(waitForCall("onConnect true"));
        main.link.myInfo.nick = "me";
        main.link.myInfo.passwd = "pw";
        main.link.udpSession->registerNewUin(main.link.myInfo);
        ASSERT_TRUE(waitForCall("onNewUIN "));
        // 9 is the length of "onNewUIN ". For example, "onNewUIN 10005" gives "10005". std::stoul
        // throws if the rest does not start with a number.
        main.link.myInfo.qid = QID(std::stoul(lastCall("onNewUIN ").substr(9)));
        setDataDir(folder.path() + "/");
        main.link.udpSession->login("pw", STATUS_ONLINE);
        ASSERT_TRUE(waitForCall("onLoginReply 0"));
        main.link.myInfo.status = STATUS_ONLINE;
    }
    // Our own number as text, used to build the lines expected from the headless users.
    std::string me() const { return main.link.myInfo.qid.toString(); }

    // Starts a headless client process, registers it with the given auth setting (0 unless a test
    // asks for verification) and logs it in. Extra arguments go to the process unchanged.
    std::unique_ptr<TestClient> user(const std::string &name, int auth = 0,
                                     std::vector<std::string> args = {}) {
        auto made = std::make_unique<TestClient>(name, server->port(), std::move(args));
        made->registerAccount(auth);
        made->login();
        return made;
    }
    // Adds the user to our own contact list without any server call. The reference stays valid as
    // more contacts are pushed, because the vector holds unique_ptrs and the contacts themselves
    // never move.
    ZynContact &addContact(TestClient &other) {
        main.link.contacts.push_back(std::make_unique<ZynContact>());
        ZynContact &contact = *main.link.contacts.back();
        contact.qid = QID(other.uin);
        contact.nick = other.name;
        return contact;
    }
    // The first message from that user we received, nullptr until one came.
    const ZynMsg *received(const TestClient &from) const {
        // Scans messages in arrival order, so the earliest one from that user wins.
        for (const auto &msg : main.ui.messages) {
            if (msg->qid == QID(from.uin)) return msg.get();
        }
        return nullptr;
    }
    static wxString bodyText(wxWindow *window) {
        // The body control is cast to CRichEditCtrlEx to read its text with codes, which the tests
        // compare with string resources.
        return dynamic_cast<CRichEditCtrlEx *>(window->FindWindow(IDC_SYSMSG_BODY))
            ->getTextWithCodes();
    }
    // What a message line of a headless user carries after its flags and time.
    static std::string messageText(const std::string &line, const std::string &prefix) {
        // Worked example: the line "onRecvMsg 4 10001 0 1700 hi there" with prefix "onRecvMsg 4
        // 10001 " leaves "0 1700 hi there". flags reads "0", when reads "1700", and getline keeps
        // " hi there", whose leading space substr(1) drops. With nothing after the time, the
        // result is "".
        std::istringstream rest(line.substr(prefix.size()));
        std::string flags, when;
        rest >> flags >> when;
        std::string text;
        std::getline(rest, text);
        return text.empty() ? text : text.substr(1);
    }

    TempFolder folder;
    FakeMainWindow main;
    FakeMessageBoxes boxes;
    FastClock clock;
    // The timer can tick before signIn creates the session or after TearDown resets it, hence the
    // null check.
    EventTimer resend{[this] {
        if (main.link.udpSession) main.link.udpSession->checkSendQueue();
    }};
    // Held by pointer so a test can stop the server in the middle by resetting it.
    std::unique_ptr<ServerProcess> server;
};

TEST_F(ContactsE2eTest, AnAcceptedRequestPutsUsOnTheAskersListOnlyAndARefusalSaysNothing) {
    auto bob = user("bob");
    auto carol = user("carol");
    signIn();
    // Two users each send us a system message whose fields are separated by the \xff byte. The two
    // messages differ only in sender and text, so the test can tell the two windows apart.
    bob->acknowledged("sysmsg 3 " + me() +
                      " 7\xff"
                      "bob\xffhello");
    carol->acknowledged("sysmsg 3 " + me() +
                        " 8\xff"
                        "carol\xffhi");
    // Both windows need their message, so the test waits until the message from each sender has
    // reached the fake UI.
    ASSERT_TRUE(pumpUntil([&] { return received(*bob) && received(*carol); }, 15s));

    auto *accepting = windowSlots().sysMsg.open(*received(*bob));
    auto *refusing = windowSlots().sysMsg.open(*received(*carol));
    ASSERT_EQ(accepting->FindWindow(IDC_USER_NICK)->GetLabel(), "bob");
    click(accepting, IDC_SYSMSG_ACCEPT);
    click(refusing, IDC_SYSMSG_REFUSE);
    click(refusing, IDC_SYSMSG_REFUSE);  // the hint left as it was
    // Each window replaces its body with string 539 once its answer has gone out; both windows
    // must reach it.
    ASSERT_TRUE(pumpUntil(
        [&] {
            return bodyText(accepting) == StringFromId(539) &&
                   bodyText(refusing) == StringFromId(539);
        },
        15s));

    // Bob's copy is of type 2, Carol's of type 4. The refusal carries no text, which the empty
    // messageText shows.
    const std::string accepted = bob->expect("onRecvMsg 2 " + me() + " ");
    const std::string refused = carol->expect("onRecvMsg 4 " + me() + " ");
    EXPECT_EQ(messageText(refused, "onRecvMsg 4 " + me() + " "), "");
    bob->send("contacts");
    // Bob's list now names us, Carol's reply starts with "onContactListReply 0", and our own list
    // reply is exactly that line, so accepting added us to Bob's list only and not Bob to ours.
    EXPECT_NE(bob->expect("onContactListReply ").find(me()), std::string::npos);
    carol->send("contacts");
    EXPECT_EQ(carol->expect("onContactListReply ").rfind("onContactListReply 0", 0), 0u);
    main.link.udpSession->getContactList();
    ASSERT_TRUE(waitForCall("onContactListReply "));
    EXPECT_EQ(lastCall("onContactListReply "), "onContactListReply 0");
}

TEST_F(ContactsE2eTest, AddingAUserWhoVerifiesSendsTheRequestWithTheNote) {
    auto dave = user("dave", AUTH_VERIFY);
    signIn();
    // Opening the add-friend window sends the add request at once. Dave requires verification, so
    // the server answers with result 1.
    auto *window = dynamic_cast<CSysMsgDlg *>(OpenAddFriend(QID(dave->uin)));
    ASSERT_TRUE(waitForCall("onAddFriendReply " + dave->id() + " "));
    // The main window hands the reply to the window that asked.
    EXPECT_EQ(lastCall("onAddFriendReply "), "onAddFriendReply " + dave->id() + " 1");
    // The fake main window does not forward replies, so the test hands the result to the window
    // itself. The window then shows string 156 and offers the note field.
    window->OnAddFriendReply(1);
    EXPECT_EQ(bodyText(window), StringFromId(156));
    dynamic_cast<wxTextCtrl *>(window->FindWindow(IDC_SYSMSG_NOTE))->SetValue("let me in");
    click(window, IDC_SYSMSG_SEND_REQUEST);
    ASSERT_TRUE(pumpUntil([&] { return bodyText(window) == StringFromId(539); }, 15s));
    const std::string prefix = "onRecvMsg 3 " + me() + " ";
    // Dave receives a type 3 message whose text is '|'-separated: "0", our nick and the note.
    EXPECT_EQ(messageText(dave->expect(prefix), prefix), "0|me|let me in");
}

TEST_F(ContactsE2eTest, ADeleteEndsOnItsAcknowledgementAndTimesOutWithoutTheServer) {
    auto bob = user("bob");
    signIn();
    addContact(*bob).type = CONTACT_FRIEND;
    // With the server running, the delete dialog ends on the server's acknowledgement and reports
    // success.
    main.link.udpSession->addFriend(QID(bob->uin));
    ASSERT_TRUE(waitForCall("onAddFriendReply " + bob->id() + " 0"));
    EXPECT_TRUE(RunDelFriendDlg(QID(bob->uin), nullptr, nullptr));

    // Stopping the server means the next delete gets no answer and can only time out.
    server.reset();
    CDelFriendDlg dialog(QID(bob->uin), nullptr, nullptr);
    // ShowModal blocks until the dialog ends, so the checks are queued with whenModal to run while
    // it is shown. The lambda ends it with Cancel.
    whenModal(&dialog, [&] {
        auto *body = dynamic_cast<wxTextCtrl *>(dialog.FindWindow(IDC_DELFRIEND_BODY));
        // The pending number is kept before the time-out, so the later press can be shown to send
        // a new request instead of reusing it.
        const uint32_t timedOut = dialog.seq;
        // The dialog shows string 150 after the time-out and enables Delete; pressing it sends
        // again with a new nonzero number, disables Delete and shows string 149.
        ASSERT_TRUE(pumpUntil([&] { return body->GetValue() == StringFromId(150); }, 15s));
        EXPECT_TRUE(dialog.FindWindow(IDC_DELFRIEND_DELETE)->IsEnabled());
        click(&dialog, IDC_DELFRIEND_DELETE);
        EXPECT_NE(dialog.seq, timedOut);
        EXPECT_NE(dialog.seq, 0u);
        EXPECT_FALSE(dialog.FindWindow(IDC_DELFRIEND_DELETE)->IsEnabled());
        EXPECT_EQ(body->GetValue(), StringFromId(149));
        click(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

TEST_F(ContactsE2eTest, ASessionRequestAcceptedOnTheOtherSideStartsTheEchoSession) {
    std::unique_ptr<Plugin> echo = loadPluginLibrary(kEcho);
    ASSERT_NE(echo, nullptr);
    registerPlugin(echo.release());
    auto bob = user("bob", 0, {"--plugins", TALVO_FIXTURE_DIR "/plugins"});
    signIn();
    ZynContact &contact = addContact(*bob);
    contact.type = CONTACT_FRIEND;
    // Friends on both sides, so that each can reach the other directly.
    bob->send("friend " + me());
    bob->request("add " + me());
    bob->expect("onAddFriendReply ");
    main.link.udpSession->addFriend(QID(bob->uin));
    ASSERT_TRUE(waitForCall("onUserOnline " + bob->id() + " "));
    // The bridge keeps a friend's addresses from its online notice.
    std::istringstream notice(lastCall("onUserOnline ").substr(13));
    std::string who;
    notice >> who >> contact.status >> contact.ip >> contact.port >> contact.realIp;

    wxWindow *window = OpenSendRequest("echo_session", contact);
    EXPECT_EQ(window->GetLabel(), wxString::FromUTF8("发送请求 ---- Echo"));
    dynamic_cast<wxTextCtrl *>(window->FindWindow(IDC_REQUEST_NOTE))->SetValue("a game of ping");
    click(window, wxID_OK);
    // The request goes over a peer session that our own events connect.
    const std::string prefix = "onRecvMsg 6 " + me() + " ";
    // Bob's output is polled on each pump. On time-out the whole transcript is printed to show
    // what Bob did receive.
    ASSERT_TRUE(pumpUntil(
        [&] {
            bob->process.poll();
            return !bob->process.linesStartingWith(prefix).empty();
        },
        15s))
        << bob->process.transcript();
    const std::string request = bob->process.linesStartingWith(prefix).front();
    EXPECT_NE(request.find("echo_session|a game of ping|"), std::string::npos) << request;
    // The send-request window closes by itself once the request has been delivered.
    ASSERT_TRUE(
        pumpUntil([&] { return main.link.findWindow(WINDOW_SEND_REQUEST) == nullptr; }, 15s));

    // The field after the last '|' of the request is handed back in Bob's accept command, tying
    // the accept to this request.
    bob->send("pluginaccept " + me() + " echo_session " + request.substr(request.rfind('|') + 1));
    bob->expect("accepted echo_session");
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so a non-null handle
    // means this is the copy registered above, whose log the echo session wrote.
    void *library = dlopen(kEcho.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto takeLog = reinterpret_cast<void (*)(char *, size_t)>(dlsym(library, "fixtureTakeLog"));
    ASSERT_NE(takeLog, nullptr);
    std::string logged;
    // Each poll appends what the log holds, so a phrase split across two reads is still found. On
    // failure the log gathered so far is printed.
    EXPECT_TRUE(pumpUntil(
        [&] {
            char part[4096];
            takeLog(part, sizeof part);
            logged += part;
            return logged.find("pong ping from the asking side;") != std::string::npos;
        },
        15s))
        << logged;
    // Releases the reference taken by the dlopen above.
    dlclose(library);
}

}  // namespace

#endif

// The send window against the test server, with a headless client as the friend.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/button.h>

#include <chrono>
#include <list>
#include <memory>
#include <sstream>

#include "core/link.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "platform/event_timer.h"
#include "platform/gui/text_codec.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/scaled_clock.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"
#include "tests/ui/chat/stored_msgs.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/chat/chat_control_ids.h"
#include "ui/chat/send_msg_dlg.h"
#include "ui/widgets/msg_edit.h"
#include "ui/widgets/rich_msg_view.h"

#if defined(TALVO_SERVER_PATH) && defined(TALVO_HEADLESS_PATH)

namespace {

using namespace std::chrono_literals;

// Runs a real server process and a headless client as the friend, with a fake main window for
// ours; the session uses the scaled clock, and the resend timer drives its queue once signIn
// starts it.
class SendE2eTest : public ::testing::Test {
protected:
    void SetUp() override { UseTestPictures(); }
    void TearDown() override {
        // Windows go first and are pumped away, then the logout; the timer stops before the
        // session it calls is released.
        for (wxWindow *window : wxTopLevelWindows) window->Destroy();
        pumpPending();
        if (main.link.udpSession) main.link.logout();
        resend.stop();
        main.link.udpSession.reset();
    }

    void startServer(std::vector<std::string> args) {
        server = std::make_unique<ServerProcess>(TALVO_SERVER_PATH, std::move(args));
        ASSERT_TRUE(server->waitUntilListening());
    }

    // Searches the log of calls the fake main window received; rfind with position 0 matches only
    // at the start of a line.
    bool called(const std::string &prefix) const {
        for (const std::string &line : main.ui.calls) {
            if (line.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    std::string lastCall(const std::string &prefix) const {
        // Same search from the newest line back, returning the whole line or an empty string.
        for (auto line = main.ui.calls.rbegin(); line != main.ui.calls.rend(); ++line) {
            if (line->rfind(prefix, 0) == 0) return *line;
        }
        return {};
    }

    // Our side registers a number and logs in, retrying what loss may eat.
    void signIn() {
        // The session must exist before the resend timer starts, since each firing calls into it.
        main.link.udpSession = std::make_unique<UdpSession>(&main.link, main.link.generator, clock);
        resend.start(100);
        main.link.udpSession->connect("127.0.0.1", server->port());
        ASSERT_TRUE(pumpUntil([&] { return called("onConnect true"); }, 5s));
        main.link.myInfo.nick = "me";
        main.link.myInfo.passwd = "pw";
        // Registration and login are each retried up to five times, 5 s apiece, because a request
        // or its reply may be lost; each loop stops once the call is logged.
        for (int attempt = 0; attempt < 5 && !called("onNewUIN "); ++attempt) {
            main.link.udpSession->registerNewUin(main.link.myInfo);
            pumpUntil([&] { return called("onNewUIN "); }, 5s);
        }
        std::string line = lastCall("onNewUIN ");
        ASSERT_FALSE(line.empty());
        // "onNewUIN " is 9 characters, so substr(9) is the number.
        main.link.myInfo.qid = QID(std::stoul(line.substr(9)));
        // Messages stored from here on go to the fixture's temporary folder.
        setDataDir(folder.path() + "/");
        for (int attempt = 0; attempt < 5 && !called("onLoginReply 0"); ++attempt) {
            main.link.udpSession->login("pw", STATUS_ONLINE);
            pumpUntil([&] { return called("onLoginReply 0"); }, 5s);
        }
        ASSERT_TRUE(called("onLoginReply 0"));
        main.link.myInfo.status = STATUS_ONLINE;
    }

    // Bob has a number and is online, so are we, and Bob is on our list.
    ZynContact &meet(TestClient &bob) {
        // The friend registers and logs in before we sign in.
        bob.registerAccount();
        EXPECT_FALSE(bob.login().empty());
        signIn();
        return addFriend(bob);
    }

    ZynContact &addFriend(TestClient &friendClient) {
        // Contacts are held through unique_ptr, so the returned reference stays valid as the
        // vector grows.
        main.link.contacts.push_back(std::make_unique<ZynContact>());
        ZynContact &contact = *main.link.contacts.back();
        contact.qid = QID(friendClient.uin);
        contact.nick = friendClient.name;
        contact.status = STATUS_ONLINE;
        return contact;
    }

    // Types text into the window's input box and presses its send button.
    static void typeAndSend(CSendMsgDlg &window, const wxString &text) {
        auto *input = dynamic_cast<CMsgEdit *>(window.FindWindow(IDC_SEND_INPUT));
        // A failed assertion here ends only this helper, not the calling test.
        ASSERT_NE(input, nullptr);
        input->setText(text);
        click(&window, IDC_SEND_MSG);
    }

    static int arrivals(TestClient &client, const std::string &text) {
        int count = 0;
        for (const std::string &line : client.process.linesStartingWith("onRecvMsg 0 ")) {
            // The length test keeps the compare offset from going below zero and excludes a line
            // that is nothing but the text.
            if (line.size() > text.size() &&
                line.compare(line.size() - text.size(), text.size(), text) == 0) {
                ++count;
            }
        }
        return count;
    }

    TempFolder folder;
    FakeMainWindow main;
    FakeMessageBoxes boxes;
    ScaledClock clock{10};  // as fast as the headless friend's timers
    // Each firing lets the session retransmit what is still unacknowledged, if a session exists.
    EventTimer resend{[this] {
        if (main.link.udpSession) main.link.udpSession->checkSendQueue();
    }};
    std::unique_ptr<ServerProcess> server;
};

TEST_F(SendE2eTest, AMessageTypedAndSentReachesTheFriendOnceAndIsStoredOnce) {
    startServer({});
    TestClient bob("bob", server->port());
    ZynContact &contact = meet(bob);
    ASSERT_FALSE(HasFatalFailure());

    auto *window = new CSendMsgDlg(&contact, nullptr);
    typeAndSend(*window, "hello bob");
    bob.expect("onRecvMsg 0 " + main.link.myInfo.qid.toString());
    // Outside chat mode the window closes itself once the acknowledgement comes, so its
    // disappearance marks the end of the send.
    ASSERT_TRUE(pumpUntil([&] { return main.link.findWindow(WINDOW_SEND_MSG) == nullptr; }, 10s));
    pumpUntil([] { return false; }, 500ms);  // a doubled acknowledgement would come now
    EXPECT_EQ(storedCount(contact.qid), 1);
    // Stored with the box's font, so the friend sees it too.
    std::list<std::unique_ptr<ZynMsg>> stored;
    // The stored record must carry the font of the input box.
    loadMsgs(&contact.qid, stored, 0);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored.front()->fontName.empty());
    EXPECT_GT(stored.front()->fontSize, 0);
    // Reads the friend's output since the last poll before counting.
    bob.process.poll();
    EXPECT_EQ(arrivals(bob, "hello bob"), 1);
    EXPECT_TRUE(boxes.shown.empty());

    // In chat mode the window stays, shows what was sent, and the friend's answer.
    contact.flags |= CF_CHAT_MODE;
    // In chat mode the window stays open; the send button coming back on marks the end of the
    // send.
    auto *chat = new CSendMsgDlg(&contact, nullptr);
    typeAndSend(*chat, "in chat mode");
    wxWindow *send = chat->FindWindow(IDC_SEND_MSG);
    ASSERT_TRUE(pumpUntil([send] { return send->IsEnabled(); }, 10s));
    // The friend sends to our number; the fake main window keeps the message, and the test hands
    // it to the window itself.
    bob.request("send " + main.link.myInfo.qid.toString() + " hi back");
    ASSERT_TRUE(pumpUntil([&] { return !main.ui.messages.empty(); }, 10s));
    // What the main window does with a message of a contact in chat mode.
    chat->OnRecvMessage(*main.ui.messages.back());
    auto *transcript = dynamic_cast<CRichMsgView *>(chat->FindWindow(IDC_SEND_TRANSCRIPT));
    ASSERT_NE(transcript, nullptr);
    wxString shown = transcript->getTextWithCodes();
    EXPECT_NE(shown.find("in chat mode"), wxString::npos) << shown;
    EXPECT_NE(shown.find("hi back"), wxString::npos) << shown;
    // One record for each message sent, the first and the chat-mode one.
    EXPECT_EQ(storedCount(contact.qid), 2);
    pumpPending();
    saveWindowShot(chat, "send_chat_mode_answer");
}

// The headless friend writes and reads UTF-8; between it and the window the texts
// travel as code page 936, and each side shows the other's Chinese as it was typed.
TEST_F(SendE2eTest, ChineseTravelsBothWaysBetweenTheWindowAndTheHeadlessFriend) {
    startServer({});
    TestClient bob("bob", server->port());
    ZynContact &contact = meet(bob);
    ASSERT_FALSE(HasFatalFailure());
    contact.flags |= CF_CHAT_MODE;

    auto *chat = new CSendMsgDlg(&contact, nullptr);
    typeAndSend(*chat, wxString::FromUTF8("你好，鲍勃"));
    const std::string arrived = bob.expect("onRecvMsg 0 " + main.link.myInfo.qid.toString());
    // The tail of the logged line must equal the UTF-8 bytes, so the text was converted back on
    // arrival.
    EXPECT_EQ(arrived.substr(arrived.size() - std::string("你好，鲍勃").size()), "你好，鲍勃")
        << arrived;

    bob.request("send " + main.link.myInfo.qid.toString() + " 收到了，谢谢");
    ASSERT_TRUE(pumpUntil([&] { return !main.ui.messages.empty(); }, 10s));
    // The received text is held as code-page bytes, equal to what textToGbk makes of what the
    // friend sent.
    EXPECT_EQ(main.ui.messages.back()->text, textToGbk(wxString::FromUTF8("收到了，谢谢")));
    chat->OnRecvMessage(*main.ui.messages.back());
    auto *transcript = dynamic_cast<CRichMsgView *>(chat->FindWindow(IDC_SEND_TRANSCRIPT));
    ASSERT_NE(transcript, nullptr);
    const wxString shown = transcript->getTextWithCodes();
    EXPECT_NE(shown.find(wxString::FromUTF8("你好，鲍勃")), wxString::npos) << shown;
    EXPECT_NE(shown.find(wxString::FromUTF8("收到了，谢谢")), wxString::npos) << shown;
    pumpPending();
    saveWindowShot(chat, "send_chinese_both_ways");
}

TEST_F(SendE2eTest, UnderLossAndDuplicationEveryMessageArrivesOnceOrFailsVisibly) {
    // The server drops and doubles packets at random, with a fixed seed so a run repeats.
    startServer({"--loss", "0.2", "--dup", "0.2", "--seed", "23"});
    TestClient bob("bob", server->port(), {"--clock-scale", "10"});
    bob.expect("onConnect 1");
    // The friend registers and logs in by hand rather than through meet, so each step can be
    // retried after a loss.
    for (int attempt = 0; attempt < 5 && bob.uin == 0; ++attempt) {
        bob.send("register pw bob 0");
        std::string line = bob.process.waitFor("onNewUIN ", TestClient::kWaitMs);
        if (!line.empty()) bob.uin = std::stoul(line.substr(9));
    }
    ASSERT_NE(bob.uin, 0u);
    bool in = false;
    for (int attempt = 0; attempt < 5 && !in; ++attempt) {
        bob.send("login " + bob.id() + " pw");
        in = bob.process.waitFor("onLoginReply 0 ", TestClient::kWaitMs) != "";
    }
    ASSERT_TRUE(in);
    signIn();
    ZynContact &contact = addFriend(bob);
    contact.flags |= CF_CHAT_MODE;  // the window stays open from message to message

    auto *window = new CSendMsgDlg(&contact, nullptr);
    constexpr int kMessages = 8;
    std::vector<bool> failed(kMessages, false);
    // Every resend question is answered No, so a timed-out message counts as failed and the loop
    // goes on.
    boxes.answers.assign(100, IDNO);  // a failure is told; the user does not resend
    wxWindow *send = window->FindWindow(IDC_SEND_MSG);
    for (int i = 0; i < kMessages; ++i) {
        size_t boxesBefore = boxes.shown.size();
        typeAndSend(*window, "message-" + std::to_string(i));
        // The button stays off while a send is outstanding and comes back on acknowledgement or
        // failure.
        ASSERT_FALSE(send->IsEnabled());
        ASSERT_TRUE(pumpUntil([send] { return send->IsEnabled(); }, 60s))
            << "message " << i << " neither acknowledged nor failed";
        // A new box means this send failed; its text id must be the one expected for a failed
        // send.
        if (boxes.shown.size() > boxesBefore) {
            EXPECT_EQ(boxes.shown.back().textId, 147);
            failed[i] = true;
        }
    }
    saveWindowShot(window, "send_chat_mode_after_loss");

    // The server keeps what it acknowledged until the friend has it.
    auto allDelivered = [&] {
        bob.process.poll();
        for (int i = 0; i < kMessages; ++i) {
            if (!failed[i] && arrivals(bob, "message-" + std::to_string(i)) == 0) return false;
        }
        return true;
    };
    EXPECT_TRUE(pumpUntil(allDelivered, 90s)) << bob.process.transcript();
    pumpUntil([] { return false; }, 2s);  // doubles would come now
    bob.process.poll();
    int acknowledged = 0;
    for (int i = 0; i < kMessages; ++i) {
        std::string text = "message-" + std::to_string(i);
        if (failed[i]) {
            EXPECT_LE(arrivals(bob, text), 1) << text;
        } else {
            EXPECT_EQ(arrivals(bob, text), 1) << text;
            ++acknowledged;
        }
    }
    // Each acknowledged message stored once, a failed one not at all.
    EXPECT_EQ(storedCount(contact.qid), acknowledged);
}

// A port that takes connections and never says a word: a peer gone silent.
class SilentPeer {
public:
    // Port 0 on loopback lets the system pick a free port, read back by getsockname; if a step
    // fails, port_ stays 0. The listen backlog lets connects complete without any accept.
    SilentPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
            ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~SilentPeer() { ::close(fd_); }
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

TEST_F(SendE2eTest, ADirectSendReachesTheFriendAndASilentPeerIsLeftForTheServer) {
    startServer({});
    TestClient bob("bob", server->port());
    ZynContact &contact = meet(bob);
    ASSERT_FALSE(HasFatalFailure());
    // Friends on both sides, so that the server tells us where Bob can be reached.
    main.link.udpSession->addFriend(contact.qid);
    bob.send("friend " + main.link.myInfo.qid.toString());
    bob.request("add " + main.link.myInfo.qid.toString());
    bob.expect("onAddFriendReply ");
    const std::string online = "onUserOnline " + contact.qid.toString() + " ";
    ASSERT_TRUE(pumpUntil([&] { return called(online); }, 10s));
    std::istringstream notice(lastCall(online).substr(online.size()));
    uint32_t status = 0, ip = 0, port = 0, realIp = 0;
    notice >> status >> ip >> port >> realIp;
    contact.ip = ip;
    contact.port = static_cast<uint16_t>(port);
    contact.realIp = realIp;
    ASSERT_NE(contact.ip, 0u);

    auto *window = new CSendMsgDlg(&contact, nullptr);
    typeAndSend(*window, "over the peer session");
    // A seq of 0x10000 or more marks a direct send here.
    EXPECT_GE(window->seq, 0x10000u);
    // Waits with our own events running: the peer session is ours to connect.
    auto arrived = [&](const std::string &text) {
        return pumpUntil(
            [&] {
                bob.process.poll();
                return arrivals(bob, text) > 0;
            },
            std::chrono::seconds(SendMsgModel::kWatchdogSeconds + 15));
    };
    ASSERT_TRUE(arrived("over the peer session")) << bob.process.transcript();
    // Exactly one log line of this form shows the message arrived once.
    EXPECT_EQ(
        bob.process.linesStartingWith("onRecvMsg 0 " + main.link.myInfo.qid.toString() + " 1 ")
            .size(),
        1u);
    ASSERT_TRUE(pumpUntil([&] { return main.link.findWindow(WINDOW_SEND_MSG) == nullptr; }, 10s));
    EXPECT_EQ(storedCount(contact.qid), 1);

    // The peer stops answering: after the watchdog the message goes through the server.
    main.link.closeSessions(contact.qid);
    SilentPeer silent;
    contact.port = silent.port();
    window = new CSendMsgDlg(&contact, nullptr);
    typeAndSend(*window, "the peer is silent");
    EXPECT_GE(window->seq, 0x10000u);
    ASSERT_TRUE(arrived("the peer is silent")) << bob.process.transcript();
    EXPECT_EQ(
        bob.process.linesStartingWith("onRecvMsg 0 " + main.link.myInfo.qid.toString() + " 3 ")
            .size(),
        1u);
    ASSERT_TRUE(pumpUntil([&] { return main.link.findWindow(WINDOW_SEND_MSG) == nullptr; }, 15s));
    pumpUntil([] { return false; }, 500ms);
    // One record per message; the fallback doubles nothing.
    EXPECT_EQ(storedCount(contact.qid), 2);
    bob.process.poll();
    EXPECT_EQ(arrivals(bob, "the peer is silent"), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace

#endif

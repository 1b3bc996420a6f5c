// The client session against the real test server over loopback.

#include <gtest/gtest.h>

#include <map>

#include "core/link.h"
#include "core/udp_session.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/packet_outcomes.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override { startEventLoop(); }

    void connectTo(ServerProcess &server) {
        ASSERT_TRUE(server.waitUntilListening()) << server.output();
        session = std::make_unique<UdpSession>(&link, random, clock);
        session->connect("127.0.0.1", server.port());
        ui.calls.clear();
    }

    // Waits for the next call the link passes on to the user interface. Moving the
    // clock stands in for the main window's 10-second timer: when nothing has come
    // for a moment, the answer is taken as lost and the scan runs.
    std::string nextCall() {
        size_t before = ui.calls.size();
        for (int scans = 0; scans <= UdpSession::kMaxSends; ++scans) {
            if (pumpUntil([&] { return ui.calls.size() > before; }, kQuietMs)) break;
            clock.advance(UdpSession::kResendSeconds);
            session->checkSendQueue();
        }
        return ui.calls.size() > before ? ui.calls[before] : "nothing";
    }

    uint32_t registerUser(const std::string &password) {
        link.myInfo.qid.uin = 0;
        link.myInfo.passwd = password;
        link.myInfo.nick = "tester";
        session->registerNewUin(link.myInfo);
        std::string call = nextCall();
        EXPECT_EQ(call.rfind("onNewUIN ", 0), 0u) << call;
        return call.rfind("onNewUIN ", 0) == 0 ? std::stoul(call.substr(9)) : 0;
    }

    std::string login(uint32_t uin, const std::string &password) {
        link.myInfo.qid.uin = uin;
        session->login(password, STATUS_ONLINE);
        return nextCall();
    }

    static constexpr int kQuietMs = 100;

    FakeLinkUi ui;
    ZynLink link{ui};
    SeededRandom random{12345};
    FakeClock clock;
    std::unique_ptr<UdpSession> session;
};

TEST_F(LoopbackTest, RegistrationThenLoginKeepAliveAndLogout) {
    ServerProcess server(TALVO_SERVER_PATH, {});
    connectTo(server);
    uint32_t uin = registerUser("secret");
    EXPECT_GE(uin, 10001u);
    EXPECT_EQ(login(uin, "secret"), "onLoginReply 0 2130706433");  // 127.0.0.1
    EXPECT_EQ(session->onlineCount, 1u);

    session->onlineCount = 0;
    session->sendKeepAlive();  // encrypted with the password's key
    EXPECT_TRUE(pumpUntil([&] { return session->sendQueue().empty(); }));
    EXPECT_EQ(session->onlineCount, 1u);

    session->logout();
    EXPECT_TRUE(session->sendQueue().empty());
}

TEST_F(LoopbackTest, WrongPasswordAndUnknownNumberAreRefusedApart) {
    ServerProcess server(TALVO_SERVER_PATH, {});
    connectTo(server);
    uint32_t uin = registerUser("secret");
    EXPECT_EQ(login(uin, "Secret"), "onLoginReply 2 0");
    EXPECT_EQ(login(uin + 1, "secret"), "onLoginReply 1 0");
    EXPECT_EQ(login(uin, "secret"), "onLoginReply 0 2130706433");
}

TEST_F(LoopbackTest, ARestartedServerKnowsItsUsers) {
    TempFolder data;
    uint32_t uin = 0;
    {
        ServerProcess server(TALVO_SERVER_PATH, {"--data", data.path()});
        connectTo(server);
        uin = registerUser("secret");
    }
    ServerProcess server(TALVO_SERVER_PATH, {"--data", data.path()});
    connectTo(server);
    EXPECT_EQ(login(uin, "secret"), "onLoginReply 0 2130706433");
}

// With datagrams lost and doubled in both directions, every request still ends
// exactly once: in its answer or in a send error (for a login, the lost connection).
TEST_F(LoopbackTest, UnderLossAndDuplicationEveryRequestEndsExactlyOnce) {
    ServerProcess server(TALVO_SERVER_PATH, {"--loss", "0.3", "--dup", "0.2", "--seed", "7"});
    connectTo(server);
    uint32_t uin = 0;
    for (int attempt = 0; attempt < 10 && uin == 0; ++attempt) {
        link.myInfo.qid.uin = 0;
        link.myInfo.passwd = "secret";
        session->registerNewUin(link.myInfo);
        std::string call = nextCall();
        if (call.rfind("onNewUIN ", 0) == 0) uin = std::stoul(call.substr(9));
    }
    ASSERT_NE(uin, 0u);

    int answered = 0, failed = 0;
    for (int i = 0; i < 20; ++i) {
        size_t before = ui.calls.size();
        std::string call = login(uin, "secret");
        // Nothing more may follow for this login, whatever is still on its way.
        pumpFor(20);
        ASSERT_EQ(ui.calls.size(), before + 1) << "login " << i;
        if (call == "onLoginReply 0 2130706433") {
            ++answered;
        } else {
            ASSERT_EQ(call, "onConnect false");
            ++failed;
        }
    }
    EXPECT_GT(answered, 10);

    // Keep-alives all at once, in one session: each ends acknowledged or timed out,
    // and none both or twice.
    while (login(uin, "secret") != "onLoginReply 0 2130706433") {
    }
    testing::internal::CaptureStdout();
    std::map<uint16_t, int> outcomes;
    for (int i = 0; i < 30; ++i) outcomes[session->sendKeepAlive()] = 0;
    for (int scans = 0; !session->sendQueue().empty() && scans <= UdpSession::kMaxSends; ++scans) {
        pumpFor(kQuietMs);
        clock.advance(UdpSession::kResendSeconds);
        session->checkSendQueue();
    }
    pumpFor(kQuietMs);
    countPacketOutcomes(testing::internal::GetCapturedStdout(), outcomes);
    EXPECT_EQ(outcomes.size(), 30u);
    for (const auto &[seq, count] : outcomes) EXPECT_EQ(count, 1) << "keep-alive " << seq;
    EXPECT_TRUE(session->sendQueue().empty());
}

}  // namespace

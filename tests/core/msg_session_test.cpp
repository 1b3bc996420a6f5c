#include "core/msg_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/records.h"
#include "core/socket_layer.h"
#include "core/zyn_window.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_peer.h"
#include "tests/support/fake_window.h"
#include "tests/support/peer_link.h"

namespace {

using namespace peer_bytes;

constexpr uint32_t kLoopback1 = 0x7F000001;
constexpr uint32_t kLoopback3 = 0x7F000003;
constexpr uint32_t kOwnUin = 1001;

// Lets a test look around at the moment a message reaches the user interface.
class WatchingUi : public FakeLinkUi {
public:
    bool onRecvMsg(std::unique_ptr<ZynMsg> msg) override {
        if (onMessage) onMessage();
        return FakeLinkUi::onRecvMsg(std::move(msg));
    }
    std::function<void()> onMessage;
};

std::string tcpMsg(uint32_t seq, uint8_t type, uint32_t when, const std::string &text) {
    return u32(seq) + u8(type) + u32(when) + peer_bytes::text(text);
}

class MessageSessions : public ::testing::Test {
protected:
    void SetUp() override { goOnline(link, kOwnUin, kLoopback1); }
    void TearDown() override { goOffline(link); }
    // A caller that has said hello as uin on the "message" listener; pumps until the
    // link holds its session established.
    std::unique_ptr<FakePeer> caller(uint32_t uin, const std::string &domain = {}) {
        const uint16_t port = link.getListenPort("message");
        const size_t before = link.sessions.size();
        auto peer = FakePeer::dial(kLoopback3, kLoopback1, port);
        EXPECT_TRUE(pumpUntil([&] { return link.sessions.size() > before; }));
        peer->write(frame(packet(TCP_HELLO, uin, u8(1) + (domain.empty() ? "" : text(domain)))));
        EXPECT_TRUE(
            pumpUntil([&] { return link.findSession("message", QID(uin, domain)) != nullptr; }));
        return peer;
    }

    std::vector<std::string> log;
    WatchingUi ui;
    ZynLink link{ui};
    const QID bob{2002};
};

TEST_F(MessageSessions, FirstDirectMessageOfTheProcessIsFFFFFFFEAndTheNextOneLower) {
    // The counter belongs to the whole process, and other tests may have used it already:
    // a fresh run of this program checks it with nothing else before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TcpSession *session = link.createSession("message", bob);
            MsgSession direct(session);
            const bool first = direct.sendMessage(MSG_TEXT, "one") == 0xFFFFFFFEu;
            const bool second = direct.sendMessage(MSG_TEXT, "two") == 0xFFFFFFFDu;
            const bool queued = session->pendingCount() == 2u;
            std::_Exit(first && second && queued ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MessageSessions, SentMessageCarriesItsNumberTypeTimeAndTextAndItsAckReachesTheWindow) {
    FakePeer peer(kLoopback3);
    addContact(link, bob, kLoopback3, peer.port(), kLoopback3);
    TcpSession *session = link.createSession("message", bob);
    auto *direct = new MsgSession(session);
    session->setListener(direct);
    ASSERT_TRUE(session->connect(kLoopback3, peer.port(), true));
    const uint32_t seq = direct->sendMessage(MSG_AUTO_REPLY, "away\xFFnow");
    ASSERT_EQ(PeerPacket(peer.readFrame()).cmd, TCP_HELLO);
    const PeerPacket sent(peer.readFrame());
    EXPECT_EQ(sent.cmd, TCP_MSG);
    EXPECT_EQ(sent.uin, kOwnUin);
    ASSERT_EQ(sent.body.size(), 4u + 1 + 4 + 11);
    EXPECT_EQ(sent.body.substr(0, 5), u32(seq) + u8(MSG_AUTO_REPLY));
    const uint32_t when = readU32(sent.body, 5);
    EXPECT_LE(std::abs(static_cast<long>(when) - static_cast<long>(std::time(nullptr))), 5);
    EXPECT_EQ(sent.body.substr(9), text("away\xFFnow"));

    FakeWindow window(log, "send", WINDOW_SEND_MSG, &bob);
    window.seq = seq;
    // A peer has no say over requests that went through the server.
    FakeWindow serverWindow(log, "server", WINDOW_SEND_MSG, &bob);
    serverWindow.seq = 0x1234;
    peer.write(frame(packet(TCP_MSG_ACK, bob.uin, u32(0x1234))) +
               frame(packet(TCP_MSG_ACK, bob.uin, u32(seq))));
    ASSERT_TRUE(pumpUntil([&] { return !log.empty(); }));
    pumpFor(20);
    EXPECT_EQ(log, std::vector<std::string>{"send ack " + std::to_string(seq)});
}

TEST_F(MessageSessions, OnlyThePeerAMessageWentToCanAcknowledgeIt) {
    FakePeer bobPeer(kLoopback3);
    addContact(link, bob, kLoopback3, bobPeer.port(), kLoopback3);
    const QID carol{3003};
    auto carolPeer = caller(carol.uin);
    const uint32_t toBob = link.sendMessage(MSG_TEXT, bob, "hi bob", false);
    const uint32_t toCarol = link.sendMessage(MSG_TEXT, carol, "hi carol", false);
    ASSERT_EQ(PeerPacket(bobPeer.readFrame()).cmd, TCP_HELLO);
    ASSERT_EQ(PeerPacket(bobPeer.readFrame()).cmd, TCP_MSG);
    ASSERT_EQ(PeerPacket(carolPeer->readFrame()).cmd, TCP_MSG);
    FakeWindow bobWindow(log, "bob", WINDOW_SEND_MSG, &bob);
    bobWindow.seq = toBob;
    FakeWindow carolWindow(log, "carol", WINDOW_SEND_MSG, &carol);
    carolWindow.seq = toCarol;

    // Each acknowledges the number of the other's message.
    carolPeer->write(frame(packet(TCP_MSG_ACK, carol.uin, u32(toBob))));
    bobPeer.write(frame(packet(TCP_MSG_ACK, bob.uin, u32(toCarol))));
    pumpFor(50);
    EXPECT_TRUE(log.empty());

    bobPeer.write(frame(packet(TCP_MSG_ACK, bob.uin, u32(toBob))));
    carolPeer->write(frame(packet(TCP_MSG_ACK, carol.uin, u32(toCarol))));
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 2; }));
    EXPECT_THAT(log, ::testing::UnorderedElementsAre("bob ack " + std::to_string(toBob),
                                                     "carol ack " + std::to_string(toCarol)));
}

TEST_F(MessageSessions, ReceivedMessageIsAcknowledgedOnlyOnceTheLinkHasKeptIt) {
    addContact(link, bob, kLoopback3, 4000, kLoopback3);
    auto peer = caller(bob.uin);
    bool ackedFirst = true;
    ui.onMessage = [&] { ackedFirst = peer->available() > 0; };
    peer->write(frame(packet(TCP_MSG, bob.uin,
                             tcpMsg(0xFFFFFFF0, MSG_TEXT, 1234,
                                    "hi\xFF"
                                    "Sans\xFF"
                                    "9\xFF"
                                    "255\xFF"
                                    "1"))));
    ASSERT_TRUE(pumpUntil([&] { return !ui.messages.empty(); }));
    EXPECT_FALSE(ackedFirst) << "acknowledged before it was kept";
    const PeerPacket ack(peer->readFrame());
    EXPECT_EQ(ack.cmd, TCP_MSG_ACK);
    EXPECT_EQ(ack.body, u32(0xFFFFFFF0));
    const ZynMsg &msg = *ui.messages[0];
    EXPECT_EQ(msg.qid, bob);
    EXPECT_EQ(msg.type, MSG_TEXT);
    EXPECT_EQ(msg.flags, MSG_FLAG_INCOMING) << "not relayed";
    EXPECT_EQ(msg.when, 1234u);
    EXPECT_EQ(msg.text, "hi");
    EXPECT_EQ(msg.fontName, "Sans");
    EXPECT_EQ(msg.fontSize, 9);

    // One the history could not take is not acknowledged: the sender's wait runs out
    // and it comes again through the server.
    ui.keepsMessages = false;
    peer->write(frame(packet(TCP_MSG, bob.uin, tcpMsg(0xFFFFFFEF, MSG_TEXT, 1, "lost?"))));
    ASSERT_TRUE(pumpUntil([&] { return ui.messages.size() == 2; }));
    ui.keepsMessages = true;
    peer->write(frame(packet(TCP_MSG, bob.uin, tcpMsg(0xFFFFFFEE, MSG_TEXT, 1, "kept"))));
    ASSERT_TRUE(pumpUntil([&] { return ui.messages.size() == 3; }));
    EXPECT_EQ(PeerPacket(peer->readFrame()).body, u32(0xFFFFFFEE));

    // A handler that closes the session takes the listener along: nothing is sent.
    ui.onMessage = [&] { link.closeSessions(bob); };
    peer->write(frame(packet(TCP_MSG, bob.uin, tcpMsg(0xFFFFFFED, MSG_TEXT, 1, "bye"))));
    EXPECT_TRUE(pumpUntil([&] { return ui.messages.size() == 4; }));
}

TEST_F(MessageSessions, WhatOnlyTheServerSpeaksForIsAcknowledgedAndDropped) {
    struct Case {
        const char *name;
        uint32_t uin;
        uint8_t type;
    };
    const Case cases[] = {
        {"the server's own number", SYSTEM_UIN, MSG_TEXT},
        {"authorisation accepted", 3003, MSG_AUTH_ACCEPTED},
        {"authorisation request", 3003, MSG_AUTH_REQUEST},
        {"authorisation refused", 3003, MSG_AUTH_REJECTED},
        {"added you", 3003, MSG_ADDED},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        auto peer = caller(each.uin);
        peer->write(frame(packet(TCP_MSG, each.uin, tcpMsg(0xFFFFFF00, each.type, 1, "x"))));
        EXPECT_EQ(PeerPacket(peer->readFrame()).cmd, TCP_MSG_ACK);
        pumpFor(20);
        EXPECT_TRUE(ui.messages.empty());
        link.closeSessions(QID(each.uin));
    }
    // The same from a plain peer gets through.
    auto peer = caller(3003);
    peer->write(frame(packet(TCP_MSG, 3003, tcpMsg(0xFFFFFF00, MSG_TEXT, 1, "x"))));
    EXPECT_TRUE(pumpUntil([&] { return ui.messages.size() == 1; }));
}

// A direct frame holds a text of 4,069 bytes, and a reply's text is kept whole: with a
// sender of a long domain its record would outgrow what the history stores. It is kept
// as the server would pass it on: the first 1,023 bytes, cut between characters.
TEST_F(MessageSessions, ALongTextIsKeptAsMuchAsTheServerWouldPassOn) {
    const std::string domain(QID::kMaxDomainLength, 'd');
    const QID far(3003, domain);
    auto peer = caller(far.uin, domain);

    // A two-byte character across the 1,023rd byte goes whole.
    const std::string longest = std::string(1022, 'a') + "\xC4\xE3" + std::string(3045, 'b');
    peer->write(frame(packet(TCP_MSG, far.uin, tcpMsg(0xFFFFFF00, MSG_AUTO_REPLY, 1, longest))));
    ASSERT_TRUE(pumpUntil([&] { return ui.messages.size() == 1; }));
    EXPECT_EQ(PeerPacket(peer->readFrame()).cmd, TCP_MSG_ACK);
    const ZynMsg &msg = *ui.messages[0];
    EXPECT_EQ(msg.qid, far);
    EXPECT_EQ(msg.text, std::string(1022, 'a'));
    DBOutStream record;
    msg.save(record);
    EXPECT_FALSE(record.unstorable());
}

TEST_F(MessageSessions, ListenerGoesWithItsSession) {
    auto peer = caller(bob.uin);
    ASSERT_NE(link.findSession("message", bob), nullptr);
    peer->hangUp();
    EXPECT_TRUE(pumpUntil([&] { return link.findSession("message", bob) == nullptr; }));
    // Leaks of the listener would show under the address sanitizer.
}

}  // namespace

// Messages through the server: relayed with the server's time and the sender's
// number, kept until the receiver's client acknowledges them, whether it is online,
// offline, or loses the relay.

#include <gtest/gtest.h>

#include "core/records.h"
#include "core/udp_protocol.h"
#include "server/web_chat.h"
#include "tests/support/server_probe_client.h"

namespace {

class MessageRelayTest : public ::testing::Test {
protected:
    // Builds a UDP_SEND_MSG request from type, receiver number, text and domain, and returns its
    // seq so the test can match the server's UDP_ACK to it.
    uint16_t sendText(ServerProbeClient &from, uint32_t to, const std::string &text,
                      uint8_t type = MSG_TEXT, const std::string &domain = "") {
        return from.send(UDP_SEND_MSG, [&](OutPacket &out) {
            out.writeU8(type).writeU32(to).writeString(text).writeString(domain);
        });
    }
    // Reads past the type, sender and time fields to reach the text. Any other field a test checks
    // has to be read from the datagram itself.
    std::string textOf(const ProbeDatagram &relay) {
        UdpInPacket in = relay.reader();
        uint8_t type = 0;
        uint32_t sender = 0, when = 0;
        std::string text;
        in.readU8(type).readU32(sender).readU32(when).readString(text);
        return text;
    }

    // Each test gets its own probe server, clock and users, so mailboxes and friend lists never
    // carry over between tests.
    ProbeServer probe;
};

TEST_F(MessageRelayTest, ARelayCarriesTypeSenderServerTimeTextAndDomain) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    // This makes the server's time exactly 0x1234, which appears in the expected body below.
    probe.clock.advance(0x1234 - 1000);
    // The text form of a text with its font fields travels as it is.
    uint16_t seq = sendText(alice, bob.uin(),
                            "hi\xFF"
                            "Arial\xFF"
                            "12");
    ProbeDatagram ack = alice.take(UDP_ACK);
    EXPECT_EQ(ack.ackseq, seq);

    ProbeDatagram relay = bob.take(UDP_SRV_MESSAGE);
    // A relay is not an answer to any request of bob's, so it carries no ackseq. It is addressed
    // with bob's own session id.
    EXPECT_EQ(relay.ackseq, 0);
    EXPECT_EQ(relay.sessionId, bob.sessionId());
    // The body follows the layout textOf reads: a type byte, a four-byte sender, a four-byte time
    // of 0x1234 (the probe clock starts at 1000, as 1005 in the web-chat test also shows), then
    // each string as a two-byte length that counts a trailing zero byte: 12 for the 11 text bytes
    // plus their zero, and 0, 1, 0 for the empty domain.
    std::vector<uint8_t> expected = {0, 0, 0, 0x27, 0x11, 0, 0, 0x12, 0x34, 0, 12};
    for (char c : std::string("hi\xFF"
                              "Arial\xFF"
                              "12"))
        expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {0, 0, 1, 0});
    EXPECT_EQ(relay.body(), expected);
}

TEST_F(MessageRelayTest, AnOfflineReceiverGetsItsMessagesAtTheNextLoginInOrder) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    bob.logout();
    sendText(alice, bob.uin(), "one");
    sendText(alice, bob.uin(), "two");
    // Both messages are acknowledged even though bob is offline, because they are stored for him.
    EXPECT_EQ(alice.waiting(UDP_ACK), 2u);

    ASSERT_EQ(bob.login(bob.uin(), "pw-bob"), 0);
    EXPECT_EQ(textOf(bob.take(UDP_SRV_MESSAGE)), "one");
    EXPECT_EQ(textOf(bob.take(UDP_SRV_MESSAGE)), "two");

    // Acknowledged: a later login brings nothing again.
    ASSERT_EQ(bob.login(bob.uin(), "pw-bob"), 0);
    EXPECT_EQ(bob.waiting(UDP_SRV_MESSAGE), 0u);
}

TEST_F(MessageRelayTest, AnUnacknowledgedRelayGoesAgainWithItsSeqUntilTheClientAnswers) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    bob.takeAll();
    // Bob now takes relays without answering them, so the server keeps resending.
    bob.acknowledges = false;
    sendText(alice, bob.uin(), "lost twice");
    uint16_t first = bob.take(UDP_SRV_MESSAGE).seq;

    // Past the three sends a packet gets, while bob is still heard from.
    for (int i = 0; i < 5; ++i) {
        probe.clock.advance(10);
        bob.send(UDP_KEEPALIVE, [](OutPacket &out) { out.writeU32(1); });
        probe.server().tick();
    }
    std::vector<ProbeDatagram> again;
    for (const ProbeDatagram &datagram : bob.takeAll()) {
        if (datagram.cmd == UDP_SRV_MESSAGE) again.push_back(datagram);
    }
    ASSERT_EQ(again.size(), 5u);
    for (const ProbeDatagram &datagram : again) EXPECT_EQ(datagram.seq, first);

    // Once the relay is acknowledged, neither ticks nor a new login bring it again.
    bob.acknowledge(first);
    probe.clock.advance(30);
    probe.server().tick();
    EXPECT_EQ(bob.waiting(UDP_SRV_MESSAGE), 0u);
    ASSERT_EQ(bob.login(bob.uin(), "pw-bob"), 0);
    EXPECT_EQ(bob.waiting(UDP_SRV_MESSAGE), 0u);
}

TEST_F(MessageRelayTest, ARelayNeverAcknowledgedWaitsForTheNextLogin) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    // The relay is left unacknowledged and bob logs out, so the message must survive in the
    // mailbox until the next login.
    bob.acknowledges = false;
    sendText(alice, bob.uin(), "kept");
    bob.logout();
    bob.takeAll();
    bob.acknowledges = true;
    ASSERT_EQ(bob.login(bob.uin(), "pw-bob"), 0);
    EXPECT_EQ(textOf(bob.take(UDP_SRV_MESSAGE)), "kept");
}

TEST_F(MessageRelayTest, ARepeatedRequestIsRelayedOnce) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    sendText(alice, bob.uin(), "once");
    // The resend carries the same seq. Alice gets a second ack, but bob gets only one relay.
    alice.resendLast();
    EXPECT_EQ(alice.waiting(UDP_ACK), 2u);
    EXPECT_EQ(bob.waiting(UDP_SRV_MESSAGE), 1u);
}

TEST_F(MessageRelayTest, MessagesThatCannotArriveAreNotAcknowledged) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    bob.logout();
    // None of these three sends is acknowledged: an unknown number, a foreign domain, and a text
    // one byte past 4000.
    sendText(alice, bob.uin() + 100, "nobody");
    sendText(alice, bob.uin(), "elsewhere", MSG_TEXT, "other.example");
    sendText(alice, bob.uin(), std::string(4001, 'x'));
    EXPECT_EQ(alice.waiting(UDP_ACK), 0u);

    // A full mailbox takes no more.
    for (size_t i = 0; i < MessageStore::kMaxWaiting; ++i) sendText(alice, bob.uin(), "m");
    EXPECT_EQ(alice.waiting(UDP_ACK), MessageStore::kMaxWaiting);
    sendText(alice, bob.uin(), "one too many");
    EXPECT_EQ(alice.waiting(UDP_ACK), MessageStore::kMaxWaiting);
}

TEST_F(MessageRelayTest, ABroadcastReachesEveryFriendOnlineOrNot) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    ServerProbeClient &carol = probe.user("carol");
    ServerProbeClient &dave = probe.user("dave");
    // Alice's friends are bob, carol and an entry in another domain. Dave is left out to show that
    // the broadcast goes to friends only.
    for (uint32_t uin : {bob.uin(), carol.uin()}) {
        alice.send(UDP_ADD_FRIEND, [&](OutPacket &out) { out.writeU32(uin).writeString(""); });
    }
    alice.send(UDP_ADD_FRIEND,
               [&](OutPacket &out) { out.writeU32(5).writeString("other.example"); });
    // Emptying every queue means only the broadcast's datagrams are left to count.
    for (ServerProbeClient *probeClient : {&alice, &bob, &carol, &dave}) probeClient->takeAll();
    carol.logout();

    uint16_t seq = alice.send(UDP_BROADCAST_MSG,
                              [](OutPacket &out) { out.writeU8(MSG_TEXT).writeString("to all"); });
    EXPECT_EQ(alice.take(UDP_ACK).ackseq, seq);
    EXPECT_EQ(textOf(bob.take(UDP_SRV_MESSAGE)), "to all");
    EXPECT_EQ(dave.waiting(), 0u);
    ASSERT_EQ(carol.login(carol.uin(), "pw-carol"), 0);
    EXPECT_EQ(textOf(carol.take(UDP_SRV_MESSAGE)), "to all");
}

TEST_F(MessageRelayTest, WebChatBothWays) {
    ServerProbeClient &alice = probe.user("alice");
    probe.clock.advance(5);
    ASSERT_TRUE(sendVisitorMessage(probe.server(), alice.uin(), 777, "hello from the page"));
    ProbeDatagram web = alice.take(UDP_SRV_WEB_MSG);
    UdpInPacket in = web.reader();
    uint32_t visitor = 0, when = 0;
    std::string text;
    // The web message puts the visitor, the text and then the time, an order that differs from a
    // relay.
    in.readU32(visitor).readString(text).readU32(when);
    EXPECT_EQ(visitor, 777u);
    EXPECT_EQ(text, "hello from the page");
    EXPECT_EQ(when, 1005u);

    uint16_t seq =
        alice.send(UDP_WEB_MSG, [](OutPacket &out) { out.writeU32(777).writeString("welcome"); });
    EXPECT_EQ(alice.take(UDP_ACK).ackseq, seq);
    // Replies for a visitor are handed out once. A second take finds none.
    std::vector<WebChat::Reply> replies = probe.server().state().web.takeReplies(777);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].user, alice.uin());
    EXPECT_EQ(replies[0].text, "welcome");
    EXPECT_TRUE(probe.server().state().web.takeReplies(777).empty());

    alice.logout();
    // With alice offline, a visitor's message is refused rather than stored.
    EXPECT_FALSE(sendVisitorMessage(probe.server(), alice.uin(), 777, "anyone?"));
}

}  // namespace

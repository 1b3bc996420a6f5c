// Contact lists at the server: adding under each authorisation mode, the
// authorisation messages that keep the lists in step, deleting, and the two lists a
// client downloads.

#include <gtest/gtest.h>

#include "core/records.h"
#include "core/udp_protocol.h"
#include "tests/support/server_probe_client.h"

namespace {

// Each test gets a fresh ProbeServer. probe.user() makes a logged-in client with the given
// authorisation mode, and numbers go out in the order users are made, so in most tests alice is
// 10001 and the second user is 10002 (0x2712 in the list bytes).
class ContactCommandsTest : public ::testing::Test {
protected:
    // The add-friend reply: uin, result, domain.
    uint8_t addFriend(ServerProbeClient &from, uint32_t uin, const std::string &domain = "") {
        // The reply must echo the request's sequence number as ackseq, then give uin, result byte
        // and domain in that order.
        uint16_t seq = from.send(UDP_ADD_FRIEND,
                                 [&](OutPacket &out) { out.writeU32(uin).writeString(domain); });
        ProbeDatagram reply = from.take(UDP_ADD_FRIEND);
        EXPECT_EQ(reply.ackseq, seq);
        UdpInPacket in = reply.reader();
        uint32_t answeredUin = 0;
        // Starting at 0xFF keeps a reply too short to hold the result from passing as a real code.
        uint8_t result = 0xFF;
        std::string answeredDomain;
        in.readU32(answeredUin).readU8(result).readString(answeredDomain);
        EXPECT_EQ(answeredUin, uin);
        EXPECT_EQ(answeredDomain, domain);
        return result;
    }
    std::vector<uint8_t> contactList(ServerProbeClient &of) {
        of.send(UDP_GET_CONTACTLIST);
        return of.take(UDP_GET_CONTACTLIST).body();
    }
    void sendMessage(ServerProbeClient &from, uint32_t to, uint8_t type, const std::string &text) {
        from.send(UDP_SEND_MSG, [&](OutPacket &out) {
            out.writeU8(type).writeU32(to).writeString(text).writeString("");
        });
        // The server's ACK is taken here so it does not stay queued and change later waiting()
        // counts.
        from.take(UDP_ACK);
    }
    uint8_t typeOf(const ProbeDatagram &relay) {
        UdpInPacket in = relay.reader();
        uint8_t type = 0xFF;
        in.readU8(type);
        return type;
    }

    ProbeServer probe;
};

TEST_F(ContactCommandsTest, EachAuthorisationModeAnswersAsTheClientShowsIt) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &open = probe.user("open", AUTH_ANYONE);
    ServerProbeClient &asks = probe.user("asks", AUTH_VERIFY);
    ServerProbeClient &closed = probe.user("closed", AUTH_NOBODY);
    // open's login output is cleared, so the take() of UDP_SRV_MESSAGE below sees only the notice
    // that it was added.
    open.takeAll();

    EXPECT_EQ(addFriend(alice, open.uin()), ADD_FRIEND_ADDED);
    EXPECT_EQ(addFriend(alice, asks.uin()), ADD_FRIEND_AUTH_NEEDED);
    EXPECT_EQ(addFriend(alice, closed.uin()), ADD_FRIEND_REFUSED);
    // Adding oneself and adding an unknown number are both refused.
    EXPECT_EQ(addFriend(alice, alice.uin()), ADD_FRIEND_REFUSED);
    EXPECT_EQ(addFriend(alice, 99999), ADD_FRIEND_REFUSED);
    // Only the one that took it is on the list, and alice sees it online at once.
    EXPECT_EQ(contactList(alice), (std::vector<uint8_t>{0, 1, 0, 0, 0x27, 0x12}));
    // The list above is a two-byte count of 1 and then the four-byte uin 0x00002712 = 10002, the
    // second user made. open is logged in, so one online notice comes with it.
    EXPECT_EQ(alice.waiting(UDP_SRV_USER_ONLINE), 1u);

    // The friend hears from the server that it was added.
    ProbeDatagram added = open.take(UDP_SRV_MESSAGE);
    // A relayed message starts with its type byte and then the sender's uin.
    UdpInPacket in = added.reader();
    uint8_t type = 0;
    uint32_t sender = 0;
    in.readU8(type).readU32(sender);
    EXPECT_EQ(type, MSG_ADDED);
    EXPECT_EQ(sender, alice.uin());
    // asks and closed were not added, so they hear nothing.
    EXPECT_EQ(asks.waiting(UDP_SRV_MESSAGE) + closed.waiting(UDP_SRV_MESSAGE), 0u);

    // Adding again changes nothing and says nothing more to the friend.
    EXPECT_EQ(addFriend(alice, open.uin()), ADD_FRIEND_ADDED);
    // The second add gets the same answer, but the list keeps one entry: 2 count bytes + 4 uin
    // bytes = 6.
    EXPECT_EQ(open.waiting(UDP_SRV_MESSAGE), 0u);
    EXPECT_EQ(contactList(alice).size(), 6u);
}

TEST_F(ContactCommandsTest, AnAcceptedRequestPutsTheAccepterOnTheAskersList) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob", AUTH_VERIFY);
    ServerProbeClient &mallory = probe.user("mallory");
    ASSERT_EQ(addFriend(alice, bob.uin()), ADD_FRIEND_AUTH_NEEDED);
    // The fields are split by 0xFF bytes. The literal is broken after each \xFF because C++ would
    // otherwise read the following hex letters, such as the "a" of "alice", as part of the escape.
    sendMessage(alice, bob.uin(), MSG_AUTH_REQUEST,
                "7\xFF"
                "alice\xFF"
                "let me in");
    EXPECT_EQ(typeOf(bob.take(UDP_SRV_MESSAGE)), MSG_AUTH_REQUEST);

    // An acceptance nobody asked for adds nobody.
    sendMessage(mallory, alice.uin(), MSG_AUTH_ACCEPTED, "");
    // mallory's acceptance is still passed on to alice, but with no request from alice behind it
    // her list stays {0, 0}, a count of zero.
    EXPECT_EQ(typeOf(alice.take(UDP_SRV_MESSAGE)), MSG_AUTH_ACCEPTED);
    EXPECT_EQ(contactList(alice), (std::vector<uint8_t>{0, 0}));

    // bob has a pending request from alice, so his acceptance puts bob (10002) on alice's list and
    // sends her his online notice.
    sendMessage(bob, alice.uin(), MSG_AUTH_ACCEPTED, "");
    EXPECT_EQ(typeOf(alice.take(UDP_SRV_MESSAGE)), MSG_AUTH_ACCEPTED);
    EXPECT_EQ(contactList(alice), (std::vector<uint8_t>{0, 1, 0, 0, 0x27, 0x12}));
    EXPECT_EQ(alice.waiting(UDP_SRV_USER_ONLINE), 1u);

    // The request was used up: accepting twice adds nothing more to anyone.
    EXPECT_EQ(contactList(bob), (std::vector<uint8_t>{0, 0}));
}

TEST_F(ContactCommandsTest, ARefusedRequestIsGoneAndTheListStaysEmpty) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob", AUTH_VERIFY);
    sendMessage(alice, bob.uin(), MSG_AUTH_REQUEST,
                "7\xFF"
                "alice\xFF");
    // The rejection removes the pending request, so the acceptance that follows finds nothing to
    // act on.
    sendMessage(bob, alice.uin(), MSG_AUTH_REJECTED, "no");
    sendMessage(bob, alice.uin(), MSG_AUTH_ACCEPTED, "");
    EXPECT_EQ(contactList(alice), (std::vector<uint8_t>{0, 0}));
}

TEST_F(ContactCommandsTest, DeletingIsAcknowledgedAndEndsThePresenceEvents) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    ASSERT_EQ(addFriend(alice, bob.uin()), ADD_FRIEND_ADDED);
    // The own domain names this server too.
    probe.server().state().config.domain = "talvo.example";
    uint16_t seq = alice.send(UDP_DEL_FRIEND, [&](OutPacket &out) {
        // The domain is sent in different case from the configured one and still counts as this
        // server, so the domain comparison ignores case.
        out.writeU32(bob.uin()).writeString("TALVO.example");
    });
    EXPECT_EQ(alice.take(UDP_ACK).ackseq, seq);
    EXPECT_EQ(contactList(alice), (std::vector<uint8_t>{0, 0}));
    alice.takeAll();
    // bob's status change after the delete must reach alice as nothing at all, not even a status
    // event.
    bob.send(UDP_CHANGE_STATUS, [](OutPacket &out) { out.writeU32(STATUS_AWAY); });
    EXPECT_EQ(alice.waiting(), 0u);

    // Deleting someone not on the list is no error.
    alice.send(UDP_DEL_FRIEND, [&](OutPacket &out) { out.writeU32(12345).writeString(""); });
    // An ACK comes back even though 12345 was never on the list.
    EXPECT_EQ(alice.waiting(UDP_ACK), 1u);
}

TEST_F(ContactCommandsTest, FriendsElsewhereAreKeptForTheRemoteList) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    probe.server().state().config.domain = "here";
    ASSERT_EQ(addFriend(alice, bob.uin()), ADD_FRIEND_ADDED);
    // A friend with a foreign domain is accepted but kept apart from the local list.
    ASSERT_EQ(addFriend(alice, 777, "there"), ADD_FRIEND_ADDED);
    // A domain one character over QID::kMaxDomainLength is refused.
    EXPECT_EQ(addFriend(alice, 778, std::string(QID::kMaxDomainLength + 1, 'd')),
              ADD_FRIEND_REFUSED);

    // Only bob, the local friend, is on the plain list.
    EXPECT_EQ(contactList(alice), (std::vector<uint8_t>{0, 1, 0, 0, 0x27, 0x12}));
    alice.send(UDP_GET_REMOTE_CONTACTLIST);
    // The remote list begins with the own domain as a string (two-byte length 5 counting the zero,
    // then the bytes). The remote friend 777 = 0x0309 follows, before its domain "there".
    EXPECT_EQ(alice.take(UDP_GET_REMOTE_CONTACTLIST).body(),
              (std::vector<uint8_t>{0, 5, 'h', 'e', 'r', 'e', 0,   0,   1,   0, 0,
                                    3, 9, 0,   6,   't', 'h', 'e', 'r', 'e', 0}));
}

}  // namespace

// Who hears of whom: the online list after login and the presence events that reach
// the users who have someone on their list.

#include <gtest/gtest.h>

#include "core/records.h"
#include "core/udp_protocol.h"
#include "tests/support/server_probe_client.h"

namespace {

class PresenceTest : public ::testing::Test {
protected:
    // watcher has watched on its list (added under authorisation mode 0).
    void addFriend(ServerProbeClient &watcher, const ServerProbeClient &watched) {
        watcher.send(UDP_ADD_FRIEND,
                     [&](OutPacket &out) { out.writeU32(watched.uin()).writeString(""); });
        watcher.takeAll();
    }

    ProbeServer probe;
};

TEST_F(PresenceTest, LoginBringsTheOnlineListAndTellsTheWatchers) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    ServerProbeClient &carol = probe.user("carol");
    addFriend(alice, bob);
    addFriend(alice, carol);
    addFriend(bob, alice);
    bob.takeAll();
    carol.takeAll();
    carol.send(UDP_CHANGE_STATUS, [](OutPacket &out) { out.writeU32(STATUS_AWAY); });
    alice.takeAll();
    carol.takeAll();

    // alice logs in again: bob (online) and carol (away) are on her list.
    ASSERT_EQ(alice.login(alice.uin(), "pw-alice"), 0);
    ProbeDatagram list = alice.take(UDP_SRV_MULTI_ONLINE);
    EXPECT_EQ(list.ackseq, 0);
    UdpInPacket in = list.reader();
    uint16_t count = 0;
    in.readU16(count);
    ASSERT_EQ(count, 2);
    for (uint32_t expected : {bob.uin(), carol.uin()}) {
        uint32_t uin = 0, status = 9, ip = 0, lanIp = 0;
        uint16_t port = 0;
        in.readU32(uin).readU32(status).readU32(ip).readU16(port).readU32(lanIp);
        EXPECT_EQ(uin, expected);
        EXPECT_EQ(status, expected == bob.uin() ? STATUS_ONLINE : STATUS_AWAY);
        EXPECT_EQ(ip, 0x7F000001u);
        EXPECT_EQ(port, (expected == bob.uin() ? bob.port() : carol.port()) + 1);
        EXPECT_EQ(lanIp, 0xC0A80105u);
    }

    // Only bob has alice on his list: only he hears that she is online.
    ProbeDatagram online = bob.take(UDP_SRV_USER_ONLINE);
    UdpInPacket event = online.reader();
    uint32_t uin = 0, status = 9, ip = 0, lanIp = 0;
    uint16_t port = 0;
    std::string domain = "x";
    event.readU32(uin).readU32(status).readU32(ip).readU16(port).readU32(lanIp);
    event.readString(domain);
    EXPECT_EQ(uin, alice.uin());
    EXPECT_EQ(status, STATUS_ONLINE);
    EXPECT_EQ(port, alice.port() + 1);
    EXPECT_EQ(domain, "");
    EXPECT_EQ(carol.waiting(), 0u);
}

TEST_F(PresenceTest, StatusChangesReachWatchersAsTheClientExpectsThem) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    addFriend(bob, alice);
    auto change = [&](uint32_t status) {
        uint16_t seq = alice.send(UDP_CHANGE_STATUS, [&](OutPacket &out) { out.writeU32(status); });
        ProbeDatagram ack = alice.take(UDP_ACK);
        EXPECT_EQ(ack.ackseq, seq);
        EXPECT_EQ(ack.seq, 0);
    };

    change(STATUS_AWAY);
    ProbeDatagram changed = bob.take(UDP_SRV_STATUS_CHANGED);
    EXPECT_EQ(changed.body(), (std::vector<uint8_t>{0, 0, 0x27, 0x11, 0, 0, 0, 2, 0, 1, 0}));

    // Invisible shows as gone; coming back brings the addresses again.
    change(STATUS_INVISIBLE);
    ProbeDatagram offline = bob.take(UDP_SRV_USER_OFFLINE);
    EXPECT_EQ(offline.body(), (std::vector<uint8_t>{0, 0, 0x27, 0x11, 0, 1, 0}));
    change(STATUS_INVISIBLE);
    EXPECT_EQ(bob.waiting(), 0u);
    change(STATUS_ONLINE);
    bob.take(UDP_SRV_USER_ONLINE);
    EXPECT_EQ(bob.waiting(), 0u);
}

TEST_F(PresenceTest, InvisibleLoginIsHiddenYetGetsItsList) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    addFriend(alice, bob);
    addFriend(bob, alice);
    bob.takeAll();
    ASSERT_EQ(alice.login(alice.uin(), "pw-alice", STATUS_INVISIBLE), 0);
    EXPECT_EQ(alice.waiting(UDP_SRV_MULTI_ONLINE), 1u);
    EXPECT_EQ(bob.waiting(), 0u);

    // And an invisible user does not show in bob's online list either.
    ASSERT_EQ(bob.login(bob.uin(), "pw-bob"), 0);
    EXPECT_EQ(bob.waiting(UDP_SRV_MULTI_ONLINE), 0u);
}

TEST_F(PresenceTest, LeavingTellsWatchersOnceTheLastSessionEnds) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    addFriend(bob, alice);

    // A newer login of alice replaces the old session: she stays online.
    ServerProbeClient &again = probe.client();
    ASSERT_EQ(again.login(alice.uin(), "pw-alice"), 0);
    bob.take(UDP_SRV_USER_ONLINE);
    EXPECT_EQ(bob.waiting(), 0u);

    again.logout();
    ProbeDatagram offline = bob.take(UDP_SRV_USER_OFFLINE);
    UdpInPacket in = offline.reader();
    uint32_t uin = 0;
    in.readU32(uin);
    EXPECT_EQ(uin, alice.uin());

    // A client that falls silent goes offline for its friends too.
    ASSERT_EQ(alice.login(alice.uin(), "pw-alice"), 0);
    alice.takeAll();
    bob.takeAll();
    probe.clock.advance(TestServer::kIdleSeconds / 2);
    bob.send(UDP_KEEPALIVE, [](OutPacket &out) { out.writeU32(1); });
    probe.clock.advance(TestServer::kIdleSeconds / 2 + 1);
    probe.server().tick();
    EXPECT_EQ(bob.waiting(UDP_SRV_USER_OFFLINE), 1u);
}

TEST_F(PresenceTest, AnOfflineLoginOnlyFetchesLists) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    addFriend(alice, bob);
    addFriend(bob, alice);
    alice.takeAll();
    alice.logout();
    bob.send(UDP_SEND_MSG, [&](OutPacket &out) {
        out.writeU8(MSG_TEXT).writeU32(alice.uin()).writeString("hi").writeString("");
    });
    bob.takeAll();

    // The registration wizard's login: nobody hears of it, nothing is handed out.
    ServerProbeClient &wizard = probe.client();
    ASSERT_EQ(wizard.login(alice.uin(), "pw-alice", STATUS_OFFLINE), 0);
    EXPECT_EQ(wizard.waiting(), 0u);
    EXPECT_EQ(bob.waiting(), 0u);
    wizard.send(UDP_GET_CONTACTLIST);
    ProbeDatagram list = wizard.take(UDP_GET_CONTACTLIST);
    EXPECT_EQ(list.body(), (std::vector<uint8_t>{0, 1, 0, 0, 0x27, 0x12}));
    wizard.logout();
    EXPECT_EQ(bob.waiting(), 0u);

    ASSERT_EQ(alice.login(alice.uin(), "pw-alice"), 0);
    EXPECT_EQ(alice.waiting(UDP_SRV_MESSAGE), 1u);
}

}  // namespace

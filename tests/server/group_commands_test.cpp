// Groups at the server: the catalogue after login, making, listing and finding
// groups, every answer to entering one, and what members send each other.

#include <gtest/gtest.h>

#include "core/records.h"
#include "core/udp_protocol.h"
#include "tests/support/server_probe_client.h"

namespace {

// Type 0 has an empty key, the name Chat and a limit of 8; type 1 is "pair" with a limit of 2. A
// user may be in two groups at most, and the groups a user makes count toward that.
ServerConfig groupConfig() {
    ServerConfig config;
    config.groupTypes = {{"", "Chat", 8}, {"pair", "Pair", 2}};
    config.maxGroupsPerUser = 2;
    return config;
}

class GroupCommandsTest : public ::testing::Test {
protected:
    uint32_t create(ServerProbeClient &maker, uint16_t type, const std::string &name,
                    const std::string &password = "") {
        // The reply must echo this sequence number and start with the new group's number; 0 means
        // refused, and 0xFFFFFFFF is left if the reply is too short.
        uint16_t seq = maker.send(UDP_CREATE_GROUP, [&](OutPacket &out) {
            out.writeU16(type).writeString(name).writeString(password);
        });
        ProbeDatagram reply = maker.take(UDP_CREATE_GROUP);
        EXPECT_EQ(reply.ackseq, seq);
        UdpInPacket in = reply.reader();
        uint32_t id = 0xFFFFFFFF;
        in.readU32(id);
        return id;
    }
    // The error of the enter reply; the reply itself stays in enterReply.
    uint16_t enter(ServerProbeClient &who, uint32_t id, const std::string &password = "") {
        // The reply is kept in enterReply so a test can check its size or read the members from
        // it.
        who.send(UDP_ENTER_GROUP, [&](OutPacket &out) { out.writeU32(id).writeString(password); });
        enterReply = who.take(UDP_ENTER_GROUP);
        UdpInPacket in = enterReply.reader();
        uint32_t answeredId = 0;
        uint16_t error = 0xFFFF;
        in.readU32(answeredId).readU16(error);
        EXPECT_EQ(answeredId, id);
        return error;
    }
    std::vector<uint32_t> members(const ProbeDatagram &reply) {
        UdpInPacket in = reply.reader();
        uint32_t id = 0;
        uint16_t error = 0, count = 0;
        // An entered reply holds the group number, the error, a two-byte count, and then for each
        // member the uin, one byte and the nick.
        in.readU32(id).readU16(error).readU16(count);
        std::vector<uint32_t> uins;
        for (uint16_t i = 0; i < count; ++i) {
            uint32_t uin = 0;
            uint8_t face = 0;
            std::string nick;
            in.readU32(uin).readU8(face).readString(nick);
            uins.push_back(uin);
        }
        return uins;
    }

    ProbeServer probe{groupConfig()};
    ProbeDatagram enterReply;
};

TEST_F(GroupCommandsTest, TheCatalogueComesAfterLogin) {
    ServerProbeClient &alice = probe.user("alice");
    // ackseq 0 marks a datagram the client did not ask for.
    ProbeDatagram types = alice.take(UDP_SRV_GROUP_TYPES);
    EXPECT_EQ(types.ackseq, 0);
    // A two-byte count of 2, then for each type its key and name as strings with a two-byte length
    // counting the zero: "" is 0,1,0 and "Chat" is 0,5,C,h,a,t,0. The member limits are not sent.
    EXPECT_EQ(types.body(),
              (std::vector<uint8_t>{0, 2,   0,   1,   0,   0, 5, 'C', 'h', 'a', 't', 0,   0,
                                    5, 'p', 'a', 'i', 'r', 0, 0, 5,   'P', 'a', 'i', 'r', 0}));
    // An empty catalogue is not sent at all.
    ProbeServer bare;
    // A default ProbeServer has no group types, and then no catalogue datagram is sent.
    EXPECT_EQ(bare.user("bob").waiting(UDP_SRV_GROUP_TYPES), 0u);
}

TEST_F(GroupCommandsTest, MakingListingAndFindingGroups) {
    ServerProbeClient &alice = probe.user("alice");
    // Group numbers start at 1 and are shared by all users, so bob's first group to succeed is 3.
    EXPECT_EQ(create(alice, 0, "first"), 1u);
    EXPECT_EQ(create(alice, 1, "second"), 2u);
    // Type 2 does not exist, and alice is at her limit of two, so both get 0.
    EXPECT_EQ(create(alice, 2, "no such type"), 0u);
    EXPECT_EQ(create(alice, 0, "one too many for alice"), 0u);
    ServerProbeClient &bob = probe.user("bob");
    // A 256-character name is refused.
    EXPECT_EQ(create(bob, 0, std::string(256, 'n')), 0u);
    EXPECT_EQ(create(bob, 0, "third"), 3u);

    // The list asks for type 0 only, so it holds first and third: for each, the number, the name
    // and a two-byte member count of 1.
    uint16_t seq = bob.send(UDP_GET_GROUP_LIST, [](OutPacket &out) { out.writeU16(0); });
    ProbeDatagram list = bob.take(UDP_GET_GROUP_LIST);
    EXPECT_EQ(list.ackseq, seq);
    EXPECT_EQ(list.body(),
              (std::vector<uint8_t>{0, 2, 0, 0, 0, 1, 0, 6,   'f', 'i', 'r', 's', 't', 0, 0,
                                    1, 0, 0, 0, 3, 0, 6, 't', 'h', 'i', 'r', 'd', 0,   0, 1}));

    bob.send(UDP_SEARCH_GROUP, [](OutPacket &out) { out.writeU32(2); });
    EXPECT_EQ(
        bob.take(UDP_SEARCH_GROUP).body(),
        (std::vector<uint8_t>{0, 0, 0, 2, 0, 7, 's', 'e', 'c', 'o', 'n', 'd', 0, 0, 1, 0, 1}));
    bob.send(UDP_SEARCH_GROUP, [](OutPacket &out) { out.writeU32(99); });
    EXPECT_EQ(bob.take(UDP_SEARCH_GROUP).body(),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(GroupCommandsTest, EveryAnswerToEntering) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    ServerProbeClient &carol = probe.user("carol");
    uint32_t chat = create(alice, 0, "chat", "secret");
    uint32_t pair = create(alice, 1, "pair");
    uint32_t other = create(carol, 0, "other");
    uint32_t another = create(carol, 0, "another");

    EXPECT_EQ(enter(bob, 99, "secret"), ENTER_GROUP_NO_SUCH_GROUP);
    EXPECT_EQ(enter(alice, chat, "secret"), ENTER_GROUP_ALREADY_MEMBER);
    // The password comparison is case-sensitive.
    EXPECT_EQ(enter(bob, chat, "Secret"), ENTER_GROUP_WRONG_PASSWORD);
    // Only an entered group's answer carries the members.
    EXPECT_EQ(enterReply.body().size(), 6u);
    EXPECT_EQ(enter(bob, chat, "secret"), ENTER_GROUP_OK);
    EXPECT_EQ(members(enterReply), (std::vector<uint32_t>{alice.uin(), bob.uin()}));
    // carol already belongs to the two groups she made, so she cannot enter pair.
    EXPECT_EQ(enter(carol, pair), ENTER_GROUP_TOO_MANY_GROUPS);
    EXPECT_EQ(enter(bob, pair), ENTER_GROUP_OK);
    // bob is now in chat and pair, his two allowed groups.
    EXPECT_EQ(enter(bob, other), ENTER_GROUP_TOO_MANY_GROUPS);
    ServerProbeClient &dave = probe.user("dave");
    // pair holds at most two, and alice and bob fill it.
    EXPECT_EQ(enter(dave, pair), ENTER_GROUP_FULL);
    EXPECT_EQ(enter(dave, another), ENTER_GROUP_OK);

    // A group whose type the server no longer offers cannot be entered.
    probe.server().state().config.groupTypes.pop_back();
    ServerProbeClient &erin = probe.user("erin");
    EXPECT_EQ(enter(erin, pair), ENTER_GROUP_FAILED);
    EXPECT_EQ(enterReply.body().size(), 6u);
}

TEST_F(GroupCommandsTest, MembersHearOfEachOtherAndOfWhatTheOthersSend) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    ServerProbeClient &carol = probe.user("carol");
    uint32_t id = create(alice, 0, "room");
    ASSERT_EQ(enter(bob, id), ENTER_GROUP_OK);
    // Earlier notices are cleared so that alice's take() below sees carol's entry.
    alice.takeAll();
    ASSERT_EQ(enter(carol, id), ENTER_GROUP_OK);
    EXPECT_EQ(members(enterReply), (std::vector<uint32_t>{alice.uin(), bob.uin(), carol.uin()}));
    for (ServerProbeClient *member : {&alice, &bob}) {
        // Group 1, carol's uin 0x2713 = 10003, one byte, then "carol" with length 6. The one who
        // enters is not told of herself.
        EXPECT_EQ(member->take(UDP_SRV_MEMBER_ENTERED).body(),
                  (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0x27, 0x13, 7, 0, 6, 'c', 'a', 'r', 'o',
                                        'l', 0}));
    }
    EXPECT_EQ(carol.waiting(UDP_SRV_MEMBER_ENTERED), 0u);

    probe.clock.advance(0x100);
    uint16_t seq = alice.send(UDP_GROUP_MSG,
                              [&](OutPacket &out) { out.writeU32(id).writeString("hello room"); });
    EXPECT_EQ(alice.take(UDP_ACK).ackseq, seq);
    // The sender gets an ACK but not her own message back.
    EXPECT_EQ(alice.waiting(UDP_GROUP_MSG), 0u);
    for (ServerProbeClient *member : {&bob, &carol}) {
        // Group 1, sender 0x2711 = 10001, four bytes, then the text with length 11: ten characters
        // and the closing zero.
        std::vector<uint8_t> expected = {0, 0, 0, 1, 0, 0, 0x27, 0x11, 0, 0, 0x04, 0xE8, 0, 11};
        for (char c : std::string("hello room")) expected.push_back(static_cast<uint8_t>(c));
        expected.push_back(0);
        EXPECT_EQ(member->take(UDP_GROUP_MSG).body(), expected);
    }

    // A plug-in's command goes on as it came, after the group's number.
    seq = bob.send(UDP_GROUP_CMD,
                   [&](OutPacket &out) { out.writeU32(id).writeU16(0x0203).writeU8(0xAB); });
    EXPECT_EQ(bob.take(UDP_ACK).ackseq, seq);
    std::vector<uint8_t> command = carol.take(UDP_GROUP_CMD).body();
    // Only the group number and the three command bytes 0x02, 0x03 and 0xAB are checked; nothing
    // after them is fixed here.
    ASSERT_GE(command.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(command.begin(), command.begin() + 7),
              (std::vector<uint8_t>{0, 0, 0, 1, 2, 3, 0xAB}));
    // alice gets the command too.
    EXPECT_EQ(alice.waiting(UDP_GROUP_CMD), 1u);

    seq = carol.send(UDP_START_GROUP, [&](OutPacket &out) { out.writeU32(id); });
    ProbeDatagram started = carol.take(UDP_START_GROUP);
    EXPECT_EQ(started.ackseq, seq);
    EXPECT_EQ(started.body(), (std::vector<uint8_t>{0, 0, 0, 1}));
    // The starter's reply carries her sequence number; the other members get it with ackseq 0.
    EXPECT_EQ(alice.take(UDP_START_GROUP).ackseq, 0);
    EXPECT_EQ(bob.waiting(UDP_START_GROUP), 1u);
}

TEST_F(GroupCommandsTest, OutsidersAreNotAnsweredAndLeavingIsHeard) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bob = probe.user("bob");
    ServerProbeClient &carol = probe.user("carol");
    uint32_t id = create(alice, 0, "room");
    ASSERT_EQ(enter(bob, id), ENTER_GROUP_OK);
    for (ServerProbeClient *client : {&alice, &bob, &carol}) client->takeAll();

    carol.send(UDP_GROUP_MSG, [&](OutPacket &out) { out.writeU32(id).writeString("hi"); });
    carol.send(UDP_GROUP_CMD, [&](OutPacket &out) { out.writeU32(id).writeU16(1); });
    carol.send(UDP_START_GROUP, [&](OutPacket &out) { out.writeU32(id); });
    // A non-member's message, command and start get no answer, and nothing is passed on to the
    // members.
    EXPECT_EQ(carol.waiting(), 0u);
    EXPECT_EQ(alice.waiting() + bob.waiting(), 0u);

    // Leaving a group one is not in is acknowledged all the same.
    uint16_t seq = carol.send(UDP_EXIT_GROUP, [&](OutPacket &out) { out.writeU32(id); });
    EXPECT_EQ(carol.take(UDP_ACK).ackseq, seq);
    EXPECT_EQ(alice.waiting(), 0u);

    bob.send(UDP_EXIT_GROUP, [&](OutPacket &out) { out.writeU32(id); });
    // Group 1 and bob's uin 0x2712 = 10002.
    EXPECT_EQ(alice.take(UDP_SRV_MEMBER_EXITED).body(),
              (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0x27, 0x12}));

    // Going offline leaves every group.
    ASSERT_EQ(enter(bob, id), ENTER_GROUP_OK);
    alice.takeAll();
    // Logging out takes bob out of the group, so the search's last byte, the member count, is 1.
    bob.logout();
    EXPECT_EQ(alice.waiting(UDP_SRV_MEMBER_EXITED), 1u);
    alice.send(UDP_SEARCH_GROUP, [&](OutPacket &out) { out.writeU32(id); });
    std::vector<uint8_t> found = alice.take(UDP_SEARCH_GROUP).body();
    EXPECT_EQ(found.back(), 1);  // alice alone
}

}  // namespace

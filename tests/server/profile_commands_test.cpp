// Profiles at the server: another user's, the own one with its authorisation mode,
// and changing them with or without a new password.

#include <gtest/gtest.h>

#include "core/udp_protocol.h"
#include "tests/support/server_probe_client.h"

namespace {

InfoBlock fullProfile() {
    InfoBlock info;
    info.face = 12;
    info.nick = "bob";
    info.age = 30;
    info.gender = 1;
    info.country = "CN";
    info.province = "P";
    info.city = "C";
    info.email = "b@x";
    info.address = "A";
    info.zipcode = "Z";
    info.tel = "T";
    info.realName = "R";
    info.blood = 2;
    info.college = "Co";
    info.occupation = "O";
    info.homepage = "H";
    info.description = "D";
    return info;
}

std::vector<uint8_t> bytesOf(const std::function<void(OutPacket &)> &write) {
    OutPacket out;
    write(out);
    return std::vector<uint8_t>(out.getData(), out.getData() + out.getLength());
}

class ProfileCommandsTest : public ::testing::Test {
protected:
    ProbeServer probe;
};

TEST_F(ProfileCommandsTest, AnotherUsersProfileComesInTheInfoBlockOrder) {
    ServerProbeClient &alice = probe.user("alice");
    ServerProbeClient &bobClient = probe.client();
    uint32_t bob = bobClient.registerUser("pw", fullProfile(), 1);
    probe.server().state().config.domain = "here";

    uint16_t seq = alice.send(UDP_GET_USER_INFO,
                              [&](OutPacket &out) { out.writeU32(bob).writeString("here"); });
    ProbeDatagram reply = alice.take(UDP_GET_USER_INFO);
    EXPECT_EQ(reply.ackseq, seq);
    // The uin, the fields byte by byte in their order, and the domain asked with.
    std::vector<uint8_t> expected = {0, 0, 0x27, 0x12, 12, 0, 4, 'b', 'o', 'b', 0, 30, 1};
    for (const char *text : {"CN", "P", "C", "b@x", "A", "Z", "T", "R"}) {
        std::vector<uint8_t> field = bytesOf([&](OutPacket &out) { out.writeString(text); });
        expected.insert(expected.end(), field.begin(), field.end());
    }
    expected.push_back(2);
    for (const char *text : {"Co", "O", "H", "D", "here"}) {
        std::vector<uint8_t> field = bytesOf([&](OutPacket &out) { out.writeString(text); });
        expected.insert(expected.end(), field.begin(), field.end());
    }
    EXPECT_EQ(reply.body(), expected);

    // Nobody by that number here, or a number of another server: no answer at all.
    alice.send(UDP_GET_USER_INFO, [&](OutPacket &out) { out.writeU32(bob + 1).writeString(""); });
    alice.send(UDP_GET_USER_INFO, [&](OutPacket &out) { out.writeU32(bob).writeString("there"); });
    EXPECT_EQ(alice.waiting(), 0u);
}

TEST_F(ProfileCommandsTest, UpdatingChangesTheProfileAndThePasswordFromTheNextLogin) {
    ServerProbeClient &alice = probe.client();
    uint32_t uin = alice.registerUser("old");
    ASSERT_EQ(alice.login(uin, "old"), 0);
    alice.takeAll();

    InfoBlock changed = fullProfile();
    changed.nick = "alice2";
    uint16_t seq = alice.send(UDP_UPDATE_INFO, [&](OutPacket &out) {
        changed.write(out);
        out.writeU8(2).writeU8(1).writeString("new");
    });
    EXPECT_EQ(alice.take(UDP_ACK).ackseq, seq);

    // The session keeps the key it logged in with, as the client does.
    alice.send(UDP_GET_MY_INFO);
    ProbeDatagram mine = alice.take(UDP_GET_MY_INFO);
    std::vector<uint8_t> expected = bytesOf([&](OutPacket &out) {
        changed.write(out);
        out.writeU8(2);
    });
    EXPECT_EQ(mine.body(), expected);

    EXPECT_EQ(alice.login(uin, "old"), LOGIN_WRONG_PASSWORD);
    EXPECT_EQ(alice.login(uin, "new"), LOGIN_OK);

    // Without the flag the password stays.
    alice.takeAll();
    alice.send(UDP_UPDATE_INFO, [&](OutPacket &out) {
        changed.write(out);
        out.writeU8(0).writeU8(0);
    });
    alice.take(UDP_ACK);
    EXPECT_EQ(probe.accounts().find(uin)->password, "new");
    EXPECT_EQ(probe.accounts().find(uin)->authMode, 0);
}

}  // namespace

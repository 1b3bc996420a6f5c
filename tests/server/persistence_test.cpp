// What a restarted server still knows from its data folder: accounts, contact lists
// with their open authorisation requests, waiting messages and groups; and how it
// treats files it cannot read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/records.h"
#include "core/udp_protocol.h"
#include "server/contact_store.h"
#include "server/group_store.h"
#include "server/message_store.h"
#include "tests/support/server_probe_client.h"
#include "tests/support/temp_folder.h"

namespace {

// Builds the configuration for the tests that create groups: one group type. The servers before
// and after a restart are built from the same call.
ServerConfig chatConfig() {
    ServerConfig config;
    config.groupTypes = {{"", "Chat", 8}};
    return config;
}

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string.
std::string readAll(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces the file's contents. The temporary stream is closed at the end of the statement, so the
// bytes are on disk before the next server opens the folder.
void writeAll(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class PersistenceTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test starts with an empty folder and
    // shares it only between its own servers.
    TempFolder folder;
};

// Each ProbeServer inside the braces is destroyed at the closing brace, so anything the later
// server finds must already be in the folder by then.
TEST_F(PersistenceTest, ARestartedServerKnowsListsMessagesAndGroups) {
    uint32_t alice = 0, bob = 0, carol = 0, group = 0;
    {
        ProbeServer before(chatConfig(), folder.path());
        ServerProbeClient &a = before.user("alice");
        ServerProbeClient &b = before.user("bob");
        ServerProbeClient &c = before.user("carol", AUTH_VERIFY);
        alice = a.uin();
        bob = b.uin();
        carol = c.uin();
        // Besides bob, alice adds 777 on domain "there", so the stored list also holds a contact
        // of another domain. The remote list request after the restart reads it back.
        for (auto [uin, domain] : {std::pair{bob, ""}, std::pair{777u, "there"}}) {
            a.send(UDP_ADD_FRIEND, [&](OutPacket &out) { out.writeU32(uin).writeString(domain); });
        }
        // Carol was made with AUTH_VERIFY, so this request stays open across the restart until
        // carol accepts it near the end of the test.
        a.send(UDP_SEND_MSG, [&](OutPacket &out) {
            out.writeU8(MSG_AUTH_REQUEST)
                .writeU32(carol)
                .writeString(
                    "7\xFF"
                    "alice\xFF")
                .writeString("");
        });
        // Bob goes offline first, so the text is stored for him rather than delivered. After the
        // restart he receives the MSG_ADDED from the add above first, and then this text.
        b.logout();
        a.send(UDP_SEND_MSG, [&](OutPacket &out) {
            out.writeU8(MSG_TEXT).writeU32(bob).writeString("while you were out").writeString("");
        });
        a.send(UDP_CREATE_GROUP,
               [](OutPacket &out) { out.writeU16(0).writeString("kept").writeString("secret"); });
        // The reply's first U32 is the new group's number, used to name its file and to enter it
        // later.
        ProbeDatagram reply = a.take(UDP_CREATE_GROUP);
        UdpInPacket in = reply.reader();
        in.readU32(group);
    }
    // The group password is not in the folder.
    EXPECT_EQ(readAll(folder.path() + "/" + std::to_string(group) + ".group").find("secret"),
              std::string::npos);

    // A second server on the same folder, with nothing kept in memory from the first one.
    ProbeServer after(chatConfig(), folder.path());
    ServerProbeClient &b = after.client();
    ASSERT_EQ(b.login(bob, "pw-bob"), 0);
    // Both still waiting: that alice added bob, and her text.
    for (uint8_t expected : {MSG_ADDED, MSG_TEXT}) {
        ProbeDatagram relay = b.take(UDP_SRV_MESSAGE);
        UdpInPacket message = relay.reader();
        uint8_t type = 0xFF;
        uint32_t sender = 0, when = 0;
        std::string text;
        message.readU8(type).readU32(sender).readU32(when).readString(text);
        EXPECT_EQ(type, expected);
        EXPECT_EQ(sender, alice);
        EXPECT_EQ(text, expected == MSG_TEXT ? "while you were out" : "");
    }

    ServerProbeClient &a = after.client();
    ASSERT_EQ(a.login(alice, "pw-alice"), 0);
    a.send(UDP_GET_CONTACTLIST);
    EXPECT_EQ(a.take(UDP_GET_CONTACTLIST).body(), (std::vector<uint8_t>{0, 1, 0, 0, 0x27, 0x12}));
    a.send(UDP_GET_REMOTE_CONTACTLIST);
    EXPECT_EQ(a.take(UDP_GET_REMOTE_CONTACTLIST).body().size(), 3u + 2 + 4 + 8);
    // The online list starts with a 16-bit count, as the presence tests read it, so byte 1 is its
    // low byte: one contact online.
    EXPECT_EQ(a.take(UDP_SRV_MULTI_ONLINE).body()[1], 1);  // bob is back

    // carol's answer to the request from before the restart still counts.
    ServerProbeClient &c = after.client();
    ASSERT_EQ(c.login(carol, "pw-carol"), 0);
    c.send(UDP_SEND_MSG, [&](OutPacket &out) {
        out.writeU8(MSG_AUTH_ACCEPTED).writeU32(alice).writeString("").writeString("");
    });
    a.send(UDP_GET_CONTACTLIST);
    EXPECT_EQ(a.take(UDP_GET_CONTACTLIST).body()[1], 2);

    // The group is there with its password, and new groups get new numbers.
    b.send(UDP_ENTER_GROUP, [&](OutPacket &out) { out.writeU32(group).writeString("wrong"); });
    // The wrong password is refused. Byte 5 of the reply is the one compared with ENTER_GROUP_OK
    // below.
    EXPECT_EQ(b.take(UDP_ENTER_GROUP).body(), (std::vector<uint8_t>{0, 0, 0, 1, 0, 4}));
    b.send(UDP_ENTER_GROUP, [&](OutPacket &out) { out.writeU32(group).writeString("secret"); });
    EXPECT_EQ(b.take(UDP_ENTER_GROUP).body()[5], ENTER_GROUP_OK);
    b.send(UDP_CREATE_GROUP,
           [](OutPacket &out) { out.writeU16(0).writeString("new").writeString(""); });
    EXPECT_EQ(b.take(UDP_CREATE_GROUP).body(), (std::vector<uint8_t>{0, 0, 0, 2}));
}

// A message taken by its receiver must leave nothing behind once the server has shut down at the
// closing brace.
TEST_F(PersistenceTest, DeliveredMessagesLeaveTheFolder) {
    {
        ProbeServer before(ServerConfig{}, folder.path());
        ServerProbeClient &a = before.user("alice");
        ServerProbeClient &b = before.user("bob");
        a.send(UDP_SEND_MSG, [&](OutPacket &out) {
            out.writeU8(MSG_TEXT).writeU32(b.uin()).writeString("read").writeString("");
        });
        b.take(UDP_SRV_MESSAGE);
    }
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".messages") << entry.path();
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST_F(PersistenceTest, DamagedFilesAreSkippedAndTheRestIsRead) {
    {
        ProbeServer before(chatConfig(), folder.path());
        ServerProbeClient &a = before.user("alice");
        ServerProbeClient &b = before.user("bob");
        a.send(UDP_ADD_FRIEND, [&](OutPacket &out) { out.writeU32(b.uin()).writeString(""); });
        b.send(UDP_ADD_FRIEND, [&](OutPacket &out) { out.writeU32(a.uin()).writeString(""); });
        b.logout();
        a.send(UDP_SEND_MSG, [&](OutPacket &out) {
            out.writeU8(MSG_TEXT).writeU32(b.uin()).writeString("lost").writeString("");
        });
        a.send(UDP_CREATE_GROUP,
               [](OutPacket &out) { out.writeU16(0).writeString("g").writeString(""); });
    }
    // The names rely on the first two accounts getting 10001 and 10002, and on the one group
    // getting 1.
    std::string alice = folder.path() + "/10001", bob = folder.path() + "/10002";
    std::string list = readAll(alice + ".contacts");
    // Each file is damaged in a different way: alice's list loses its last byte, bob's messages
    // gain one byte, and group 1 is replaced by four bytes.
    writeAll(alice + ".contacts", list.substr(0, list.size() - 1));
    writeAll(bob + ".messages", readAll(bob + ".messages") + "x");
    writeAll(folder.path() + "/1.group", std::string("\0\0\0\1", 4));

    // Loading happens while the server is built, so stderr is captured around the constructor
    // alone. Each damaged file must be named there.
    testing::internal::CaptureStderr();
    ProbeServer after(chatConfig(), folder.path());
    std::string complaints = testing::internal::GetCapturedStderr();
    EXPECT_NE(complaints.find("10001.contacts"), std::string::npos);
    EXPECT_NE(complaints.find("10002.messages"), std::string::npos);
    EXPECT_NE(complaints.find("1.group"), std::string::npos);

    ServerProbeClient &b = after.client();
    ASSERT_EQ(b.login(10002, "pw-bob"), 0);
    // Bob's stored message lived in the damaged file, so nothing is waiting for him. His own list,
    // which was left alone, is still read below.
    EXPECT_EQ(b.waiting(UDP_SRV_MESSAGE), 0u);
    b.send(UDP_GET_CONTACTLIST);
    EXPECT_EQ(b.take(UDP_GET_CONTACTLIST).body(), (std::vector<uint8_t>{0, 1, 0, 0, 0x27, 0x11}));
    // The damaged group's number is not given out again; the file stays as it was.
    b.send(UDP_CREATE_GROUP,
           [](OutPacket &out) { out.writeU16(0).writeString("h").writeString(""); });
    // Group 1 was refused, yet the next number is 2, and the file keeps its four bytes. So the
    // server neither reuses nor rewrites it.
    EXPECT_EQ(b.take(UDP_CREATE_GROUP).body(), (std::vector<uint8_t>{0, 0, 0, 2}));
    EXPECT_EQ(readAll(folder.path() + "/1.group").size(), 4u);
}

// Each encoder's output must decode whole, and must be refused when cut to any length from 1 up to
// one byte short, or when one zero byte is added.
TEST(StoredRecordsTest, DecodersRefuseShortLongAndMalformedRecords) {
    std::vector<QID> contacts{QID(10001), QID(5, "there")};
    std::set<uint32_t> asked{10009};
    std::string list = encodeContactList(contacts, asked);
    std::vector<StoredMessage> messages{{MSG_TEXT, 10001, "", 77, "hi"},
                                        {MSG_ADDED, 2, "d", 1, ""}};
    std::string mail = encodeMessages(messages);
    Group group;
    group.id = 3;
    group.type = 1;
    group.name = "g";
    std::string stored = encodeGroup(group);

    std::vector<QID> readContacts;
    std::set<uint32_t> readAsked;
    std::vector<StoredMessage> readMessages;
    Group readGroup;
    // Picks the decoder by which: 0 for contacts, 1 for messages, 2 for groups. This is the order
    // of the loop's list. All calls write into the same output variables.
    auto decodes = [&](const std::string &bytes, int which) {
        auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
        if (which == 0) return decodeContactList(data, bytes.size(), readContacts, readAsked);
        if (which == 1) return decodeMessages(data, bytes.size(), readMessages);
        return decodeGroup(data, bytes.size(), readGroup);
    };
    int which = 0;
    for (const std::string &whole : {list, mail, stored}) {
        // Shows which decoder failed, since the loop's messages give only the cut.
        SCOPED_TRACE(which);
        EXPECT_TRUE(decodes(whole, which));
        for (size_t cut = 1; cut < whole.size(); ++cut) {
            EXPECT_FALSE(decodes(whole.substr(0, cut), which)) << "cut at " << cut;
        }
        EXPECT_FALSE(decodes(whole + '\0', which));
        ++which;
    }
    // Decodes again, so the compared values come from a successful call and not from the refused
    // ones that ended the loop.
    EXPECT_TRUE(decodes(list, 0));
    EXPECT_EQ(readContacts, contacts);
    EXPECT_EQ(readAsked, asked);
    EXPECT_TRUE(decodes(mail, 1));
    ASSERT_EQ(readMessages.size(), 2u);
    EXPECT_EQ(readMessages[1].senderDomain, "d");

    // A text with a zero byte inside, a number 0, a hash that is not one.
    std::string innerZero = list;
    innerZero[18] = '\0';  // inside "there"
    EXPECT_FALSE(decodes(innerZero, 0));
    group.id = 0;
    EXPECT_FALSE(decodes(encodeGroup(group), 2));
    // The number is put back so that only the bad hash makes the next decode fail.
    group.id = 3;
    group.passwordHash = "zz";
    EXPECT_FALSE(decodes(encodeGroup(group), 2));
}

}  // namespace

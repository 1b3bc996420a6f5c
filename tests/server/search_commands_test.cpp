// Finding users and servers: by number, by nickname and e-mail page by page, who is
// online, and the server list.

#include <gtest/gtest.h>

#include "core/records.h"
#include "core/udp_protocol.h"
#include "tests/support/server_probe_client.h"

namespace {

// One row of a search reply in wire order; the defaulted == lets EXPECT_EQ compare whole rows.
struct Result {
    uint32_t uin;
    uint8_t online;
    uint8_t face;
    std::string nick;
    std::string location;
    bool operator==(const Result &) const = default;
};

class SearchCommandsTest : public ::testing::Test {
protected:
    // The reply must acknowledge seq. A two-byte count comes first, then that many rows of number,
    // online flag, face, nick and location.
    std::vector<Result> results(ServerProbeClient &asker, uint16_t seq) {
        ProbeDatagram reply = asker.take(UDP_SRV_SEARCH_RESULT);
        EXPECT_EQ(reply.ackseq, seq);
        UdpInPacket in = reply.reader();
        uint16_t count = 0;
        in.readU16(count);
        std::vector<Result> found(count);
        for (Result &result : found) {
            in.readU32(result.uin).readU8(result.online).readU8(result.face);
            in.readString(result.nick).readString(result.location);
        }
        return found;
    }
    std::vector<uint32_t> numbers(const std::vector<Result> &found) {
        std::vector<uint32_t> uins;
        for (const Result &result : found) uins.push_back(result.uin);
        return uins;
    }
    // Number 0 asks for a nick and e-mail search. after is the last number of the previous page,
    // and 0 starts from the beginning.
    std::vector<Result> custom(ServerProbeClient &asker, const std::string &nick,
                               const std::string &email, uint32_t after) {
        uint16_t seq = asker.send(UDP_SEARCH_CUSTOM, [&](OutPacket &out) {
            out.writeU32(0).writeString(nick).writeString(email).writeU32(after);
        });
        return results(asker, seq);
    }
    // An empty domain asks about this server.
    std::vector<Result> online(ServerProbeClient &asker, const std::string &domain = "") {
        uint16_t seq =
            asker.send(UDP_SEARCH_ONLINE, [&](OutPacket &out) { out.writeString(domain); });
        return results(asker, seq);
    }
    uint32_t addUser(const std::string &nick, const std::string &email = "") {
        InfoBlock info;
        info.nick = nick;
        info.email = email;
        return probe.client().registerUser("pw", info);
    }

    ProbeServer probe;
};

TEST_F(SearchCommandsTest, ByNumberGivesOneUserWithWhereItIsFrom) {
    ServerProbeClient &alice = probe.user("alice");
    InfoBlock info;
    info.nick = "bob";
    info.face = 9;
    info.country = "China";
    info.city = "Beijing";
    uint32_t bob = probe.client().registerUser("pw", info);

    uint16_t seq =
        alice.send(UDP_SEARCH_CUSTOM, [&](OutPacket &out) { out.writeU32(bob).writeString(""); });
    // bob is registered but not logged in, so online is 0; the location is country and city joined
    // by a space, with the unset province left out. Another domain or an unknown number gives an
    // empty result, not silence.
    EXPECT_EQ(results(alice, seq), (std::vector<Result>{{bob, 0, 9, "bob", "China Beijing"}}));
    seq = alice.send(UDP_SEARCH_CUSTOM,
                     [&](OutPacket &out) { out.writeU32(bob).writeString("elsewhere"); });
    EXPECT_TRUE(results(alice, seq).empty());
    seq = alice.send(UDP_SEARCH_CUSTOM,
                     [&](OutPacket &out) { out.writeU32(bob + 1).writeString(""); });
    EXPECT_TRUE(results(alice, seq).empty());
}

TEST_F(SearchCommandsTest, NickAndEmailMatchPartsIgnoringCase) {
    ServerProbeClient &asker = probe.user("asker");
    uint32_t ann = addUser("Ann", "ann@mail.example");
    uint32_t joanna = addUser("JoAnna", "jo@other.example");
    uint32_t bob = addUser("bob", "bob@mail.example");
    // A double-byte nick whose trail byte is the letter A must not match "a".
    addUser("\xB0\x41");
    // Matching is on parts and ignores case: "ann" finds Ann and JoAnna, but not the double-byte
    // nick.
    EXPECT_EQ(numbers(custom(asker, "ann", "", 0)), (std::vector<uint32_t>{ann, joanna}));
    EXPECT_EQ(numbers(custom(asker, "ANN", "mail.example", 0)), (std::vector<uint32_t>{ann}));
    EXPECT_EQ(numbers(custom(asker, "", "MAIL", 0)), (std::vector<uint32_t>{ann, bob}));
    EXPECT_EQ(numbers(custom(asker, "\xB0\x41", "", 0)).size(), 1u);
    // Numbers grow in registration order, so after joanna only bob and the double-byte user
    // remain, and neither matches "a".
    EXPECT_EQ(numbers(custom(asker, "a", "", joanna)), (std::vector<uint32_t>{}));
}

TEST_F(SearchCommandsTest, PagesContinueAfterTheLastNumberOfThePreviousPage) {
    ServerProbeClient &asker = probe.user("asker");
    std::vector<uint32_t> wanted;
    // 45 users are registered; the pages then come out as 20, 20 and 5, and a page starting after
    // the last number is empty.
    for (int i = 0; i < 45; ++i) wanted.push_back(addUser("page" + std::to_string(i)));

    std::vector<uint32_t> seen;
    uint32_t after = 0;
    std::vector<size_t> sizes;
    for (;;) {
        std::vector<uint32_t> page = numbers(custom(asker, "page", "", after));
        sizes.push_back(page.size());
        if (page.empty()) break;
        seen.insert(seen.end(), page.begin(), page.end());
        after = page.back();
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{20, 20, 5, 0}));
    EXPECT_EQ(seen, wanted);
}

TEST_F(SearchCommandsTest, OnlineSearchPagesThroughVisibleUsersThenStartsOver) {
    ServerProbeClient &asker = probe.user("asker");
    std::vector<uint32_t> visible;
    // 25 visible users are online. The invisible one is left out of results, while the away one is
    // listed.
    for (int i = 0; i < 25; ++i) visible.push_back(probe.user("on" + std::to_string(i)).uin());
    probe.user("hidden", 0, STATUS_INVISIBLE);
    probe.user("away", 0, STATUS_AWAY);
    // The away user's number is taken as two past on24's, with the hidden user's number falling in
    // between; this relies on consecutive numbering.
    visible.push_back(visible.back() + 2);
    addUser("offline");

    // Two pages cover all 26 (20, then 6), the third is empty, and the fourth starts over from the
    // beginning with 20.
    std::vector<Result> first = online(asker);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first[0], (Result{visible[0], 1, 7, "on0", ""}));
    std::vector<uint32_t> seen = numbers(first);
    std::vector<uint32_t> second = numbers(online(asker));
    seen.insert(seen.end(), second.begin(), second.end());
    EXPECT_EQ(seen, visible);  // the asker itself, the invisible and the offline are left out
    EXPECT_TRUE(online(asker).empty());
    EXPECT_EQ(online(asker).size(), 20u);

    EXPECT_TRUE(online(asker, "other.example").empty());
}

TEST_F(SearchCommandsTest, TheServerListNamesThisServerFirst) {
    ServerConfig config;
    config.domain = "here.example";
    config.description = "ours";
    config.otherServers = {{"there.example", "theirs"}};
    ProbeServer configured(config);
    ServerProbeClient &alice = configured.user("alice");
    uint16_t seq = alice.send(UDP_GET_SERVER_LIST);
    ProbeDatagram reply = alice.take(UDP_GET_SERVER_LIST);
    EXPECT_EQ(reply.ackseq, seq);
    UdpInPacket in = reply.reader();
    uint16_t count = 0;
    std::string domain, description;
    // users is preset to a nonzero value so that the read has to overwrite it.
    uint32_t users = 9;
    in.readU16(count).readString(domain).readString(description).readU32(users);
    // This server comes first and counts one user (alice); the other server follows with 0.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(domain, "here.example");
    EXPECT_EQ(description, "ours");
    EXPECT_EQ(users, 1u);
    in.readString(domain).readString(description).readU32(users);
    EXPECT_EQ(domain, "there.example");
    EXPECT_EQ(description, "theirs");
    EXPECT_EQ(users, 0u);
}

}  // namespace

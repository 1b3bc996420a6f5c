// The bytes of every request and what every server packet hands to the link.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/db_stream.h"
#include "core/des.h"
#include "core/group.h"
#include "core/link.h"
#include "core/udp_replies.h"
#include "core/udp_session.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_window.h"
#include "tests/support/scripted_random.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kUin = 10001;
constexpr uint32_t kSession = 4660;

// Takes the left side by value so each table row can be built as one expression without touching
// the operands, e.g. u8(0) + text("all").
Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes u8(uint8_t v) {
    return {v};
}
// Writes big-endian, as the wire does: u16(0x1234) gives {0x12, 0x34}.
Bytes u16(uint16_t v) {
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
// Joins two big-endian halves, so u32(10002), which is 0x00002712, gives 00 00 27 12.
Bytes u32(uint32_t v) {
    return u16(static_cast<uint16_t>(v >> 16)) + u16(static_cast<uint16_t>(v));
}
// The length counts the terminating zero, so text("ab") is 00 03 'a' 'b' 00 and text("") is 00 01
// 00.
Bytes text(const std::string &s) {
    return u16(static_cast<uint16_t>(s.size() + 1)) + Bytes(s.begin(), s.end()) + u8(0);
}

// A profile whose every field differs, and its INFO block written out by hand.
ZynUser sampleUser() {
    // Every field has its own value, so a field written in the wrong place or skipped changes the
    // bytes.
    ZynUser user;
    user.face = 7;
    user.nick = "nick";
    user.age = 30;
    user.gender = 1;
    user.country = "cn";
    user.province = "pr";
    user.city = "ci";
    user.email = "e@x";
    user.address = "ad";
    user.zipcode = "zc";
    user.tel = "te";
    user.realName = "rn";
    user.blood = 2;
    user.college = "co";
    user.occupation = "oc";
    user.homepage = "hp";
    user.description = "de";
    user.passwd = "pw2";
    user.auth = AUTH_VERIFY;
    return user;
}
// Leaves out the password and auth byte, because requests and replies add those after the block in
// different ways.
Bytes sampleInfoBlock() {
    return u8(7) + text("nick") + u8(30) + u8(1) + text("cn") + text("pr") + text("ci") +
           text("e@x") + text("ad") + text("zc") + text("te") + text("rn") + u8(2) + text("co") +
           text("oc") + text("hp") + text("de");
}

// A server packet and what it makes the link hear.
struct Delivery {
    const char *name;
    uint16_t cmd;
    Bytes body;
    // The lines the user interface and link are expected to log for the packet, in order.
    std::vector<std::string> calls;
};

// Keeps what the session would have put on the wire.
class CapturingSession : public UdpSession {
public:
    using UdpSession::UdpSession;
    // Copies the datagram instead of sending it. Requests and acknowledgements both land in sent,
    // one entry each, in the order the session produced them.
    void sendDirect(const UdpOutPacket &packet) override {
        sent.emplace_back(packet.getData(), packet.getData() + packet.getLength());
    }
    std::vector<Bytes> sent;
};

// The user interface with the records of each reply written out.
class DetailUi : public FakeLinkUi {
public:
    // Each contact number follows after a space, so an empty list logs the bare name.
    void onContactListReply(const std::vector<QID> &contacts) override {
        log("onContactListReply" + keys(contacts));
    }
    void onRemoteContactListReply(const std::string &domain,
                                  const std::vector<QID> &contacts) override {
        log("onRemoteContactListReply " + domain + keys(contacts));
    }
    void onUserInfo(const ZynInfo &info) override {
        log("onUserInfo " + info.qid.toString() + " " + info.nick + " " + info.description);
    }
    // The records are moved into keptResults, so the test also shows that ownership passes to the
    // receiver.
    void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) override {
        std::string line = "onSearchResult " + std::to_string(results.size());
        for (const auto &r : results) {
            line += " " + std::to_string(r->uin) + "/" + std::to_string(r->online) + "/" +
                    std::to_string(r->face) + "/" + r->nick + "/" + r->location;
        }
        log(line);
        keptResults = std::move(results);
    }
    void onServerListReply(const std::vector<ServerInfo> &servers) override {
        std::string line = "onServerListReply " + std::to_string(servers.size());
        for (const auto &s : servers)
            line += " " + s.domain + "/" + s.desc + "/" + std::to_string(s.numUsers);
        log(line);
    }
    void onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups) override {
        std::string line = "onGroupListReply " + std::to_string(groups.size());
        for (const auto &g : groups) line += " " + group(*g);
        log(line);
        keptGroups = std::move(groups);
    }
    // Appends to keptGroups. After the replies test this makes three entries: two from the group
    // list and one from the search.
    void onSearchGroupReply(std::unique_ptr<GroupInfo> &&found) override {
        log("onSearchGroupReply " + group(*found));
        keptGroups.push_back(std::move(found));
    }

    std::vector<std::unique_ptr<SearchResult>> keptResults;
    std::vector<std::unique_ptr<GroupInfo>> keptGroups;

private:
    static std::string keys(const std::vector<QID> &list) {
        std::string line;
        for (const QID &qid : list) line += " " + qid.toString();
        return line;
    }
    // Formats id/name/type/numMembers, e.g. "7/g7/2/3" for the search-group reply.
    static std::string group(const GroupInfo &g) {
        return std::to_string(g.id) + "/" + g.name + "/" + std::to_string(g.type) + "/" +
               std::to_string(g.numMembers);
    }
};

// The link's group operations logged where the user interface's calls go, so that
// their order shows.
class RecordingLink : public ZynLink {
public:
    // log_ writes into the ui's log, so link and ui calls share one ordered list that receive()
    // returns.
    explicit RecordingLink(DetailUi &ui) : ZynLink(ui), log_(ui) {}

    void onMyInfo() override {
        log_.log("onMyInfo " + myInfo.nick + " " + std::to_string(myInfo.auth));
    }
    // Takes ownership of each raw pointer into keptTypes. Its size therefore counts every type
    // delivered across the whole test.
    void setGroupTypes(std::vector<GroupTypeInfo *> types) override {
        std::string line = "setGroupTypes";
        for (GroupTypeInfo *type : types) {
            line += " " + type->pluginName + "/" + type->displayName;
            keptTypes.emplace_back(type);
        }
        log_.log(line);
    }
    void onMemberEntered(uint32_t id, uint32_t uin, uint8_t face,
                         const std::string &nick) override {
        log_.log("onMemberEntered " + std::to_string(id) + " " + std::to_string(uin) + " " +
                 std::to_string(face) + " " + nick);
    }
    void onMemberExited(uint32_t id, uint32_t uin) override {
        log_.log("onMemberExited " + std::to_string(id) + " " + std::to_string(uin));
    }
    void onStartGroupReply(uint32_t id) override {
        log_.log("onStartGroupReply " + std::to_string(id));
    }
    // The session has already read the group id. This reads what follows it: body
    // u32(7)+u16(3)+u32(99) logs "onGroupCmd 7 3 99".
    void onGroupCmd(uint32_t id, ZynInPacket &packet) override {
        uint16_t sub = 0;
        uint32_t data = 0;
        packet.readU16(sub).readU32(data);
        log_.log("onGroupCmd " + std::to_string(id) + " " + std::to_string(sub) + " " +
                 std::to_string(data));
    }
    void onRecvGroupMessage(uint32_t id, uint32_t uin, uint32_t when,
                            const std::string &text) override {
        log_.log("onRecvGroupMessage " + std::to_string(id) + " " + std::to_string(uin) + " " +
                 std::to_string(when) + " " + text);
    }

    std::vector<std::unique_ptr<GroupTypeInfo>> keptTypes;

private:
    DetailUi &log_;
};

class UdpCommandsTest : public ::testing::Test {
protected:
    // The uin must be set before the session exists, so that every request header carries kUin.
    void SetUp() override {
        startEventLoop();
        link.myInfo.qid.uin = kUin;
        // The session's id comes out one above the scripted draw, so 4659 yields kSession. The
        // next draw, 100, seeds the request sequence numbers, as the registration test shows with
        // 99→100 and 200→201.
        random.push(kSession - 1);
        random.push(100);
        session = std::make_unique<CapturingSession>(&link, random, clock, random);
        // Encrypted bodies are decrypted in plainBody under this same password key.
        desSetPasswordKey("secret");
        testing::internal::CaptureStdout();  // the session's diagnostic lines
    }
    // Ends the capture begun in SetUp and throws the diagnostics away.
    void TearDown() override { testing::internal::GetCapturedStdout(); }

    // The request's body as sent, decrypted when it was encrypted; checks header,
    // padding and check code on the way.
    Bytes plainBody(const Bytes &datagram, uint16_t cmd, uint16_t seq, bool encrypted,
                    size_t plainSize) {
        // The header is 20 bytes: version, a zero word, uin, session, cmd, seq, and at bytes 18–19
        // the check-code index and the byte found there.
        UdpInPacket header(datagram.data(), datagram.size());
        EXPECT_EQ(header.version, 1);
        EXPECT_EQ(header.uin, kUin);
        EXPECT_EQ(header.sessionId, kSession);
        EXPECT_EQ(header.cmd, cmd);
        EXPECT_EQ(header.seq, seq);
        Bytes body(datagram.begin() + UDP_HEADER_SIZE, datagram.end());
        // Clear bodies and empty encrypted ones have no check code, so the ackseq field must stay
        // zero.
        if (!encrypted || plainSize == 0) {
            EXPECT_EQ(header.ackseq, 0) << "check code of a body sent in clear";
            return body;
        }
        // Rounds up to 8-byte blocks, so a 4-byte body becomes 8 and a 9-byte body becomes 16.
        EXPECT_EQ(body.size(), (plainSize + 7) / 8 * 8) << "padded to whole blocks";
        // Each 8-byte block is decrypted on its own, in place.
        for (size_t at = 0; at + 8 <= body.size(); at += 8) desDecrypt(body.data() + at);
        size_t index = datagram[18];
        EXPECT_LT(index, plainSize);
        // Guards the read so that a bad index, already reported by EXPECT_LT, cannot go past the
        // buffer.
        if (index < body.size()) {
            EXPECT_EQ(body[index], datagram[19]) << "checked byte";
        }
        // Whatever lies past the plain size is padding and must decrypt to zeros.
        EXPECT_TRUE(std::all_of(body.begin() + static_cast<long>(plainSize), body.end(),
                                [](uint8_t b) { return b == 0; }));
        body.resize(plainSize);
        return body;
    }

    // Builds a server-side header with version 1, zeros where a client puts its uin, and this
    // session's id.
    Bytes serverPacket(uint16_t cmd, uint16_t seq, uint16_t ackseq, const Bytes &body) {
        return u16(1) + u32(0) + u32(0) + u32(kSession) + u16(cmd) + u16(seq) + u16(ackseq) + body;
    }
    // Hands the packet to the session and returns what reached the link, in order.
    std::vector<std::string> receive(uint16_t cmd, const Bytes &body, uint16_t ackseq = 0) {
        ui.calls.clear();
        session->sent.clear();
        // Each packet gets a fresh server seq. A repeated seq is treated as a duplicate and not
        // handled, as the redelivery test shows.
        Bytes datagram = serverPacket(cmd, ++serverSeq, ackseq, body);
        UdpInPacket packet(datagram.data(), datagram.size());
        session->onPacketReceived(packet);
        // Every reader's packet is acknowledged after the link has it.
        EXPECT_EQ(session->sent.size(), 1u) << "acknowledgement of command " << cmd;
        return ui.calls;
    }
    // The server packets that answer a request; the others are the server's notices.
    static bool isAnswer(uint16_t cmd) {
        // A search result answers a UDP_SEARCH_ONLINE request; the remaining entries answer a
        // request of the same command.
        static const std::set<uint16_t> answers = {UDP_NEW_UIN,         UDP_GET_CONTACTLIST,
                                                   UDP_LOGIN,           UDP_GET_USER_INFO,
                                                   UDP_GET_MY_INFO,     UDP_ADD_FRIEND,
                                                   UDP_GET_SERVER_LIST, UDP_GET_GROUP_LIST,
                                                   UDP_SEARCH_GROUP,    UDP_GET_REMOTE_CONTACTLIST,
                                                   UDP_CREATE_GROUP,    UDP_ENTER_GROUP,
                                                   UDP_START_GROUP,     UDP_SRV_SEARCH_RESULT};
        return answers.count(cmd) != 0;
    }
    // Sends a request that the server answers with cmd, then hands the answer over.
    std::vector<std::string> answer(uint16_t cmd, const Bytes &body) {
        const uint16_t request = cmd == UDP_SRV_SEARCH_RESULT ? UDP_SEARCH_ONLINE : cmd;
        return receive(cmd, body, session->sendPacket(session->createPacket(request)));
    }
    std::vector<std::string> deliver(uint16_t cmd, const Bytes &body) {
        return isAnswer(cmd) ? answer(cmd, body) : receive(cmd, body);
    }

    // ui is declared before link and link before session, because each later member holds a
    // reference to an earlier one.
    DetailUi ui;
    RecordingLink link{ui};
    ScriptedRandom random{7};
    FakeClock clock;
    std::unique_ptr<CapturingSession> session;
    uint16_t serverSeq = 0;
};

// One table row per request: the call, the command expected in the header, and the plain body
// expected after decryption and padding are stripped.
TEST_F(UdpCommandsTest, EveryRequestCarriesItsBodyAsTheTableGivesIt) {
    const ZynUser user = sampleUser();
    const QID other(10002, "b.org");
    struct Case {
        const char *name;
        uint16_t cmd;
        std::function<uint16_t()> send;
        Bytes body;
        bool encrypted;
    } cases[] = {
        {"contacts", UDP_GET_CONTACTLIST, [&] { return session->getContactList(); }, {}, true},
        {"status", UDP_CHANGE_STATUS, [&] { return session->changeStatus(STATUS_AWAY); }, u32(2),
         true},
        {"user info", UDP_GET_USER_INFO, [&] { return session->getUserInfo(other); },
         u32(10002) + text("b.org"), true},
        {"update", UDP_UPDATE_INFO, [&] { return session->updateInfo(user, false); },
         sampleInfoBlock() + u8(AUTH_VERIFY) + u8(0), true},
        {"update with password", UDP_UPDATE_INFO, [&] { return session->updateInfo(user, true); },
         sampleInfoBlock() + u8(AUTH_VERIFY) + u8(1) + text("pw2"), true},
        {"my info", UDP_GET_MY_INFO, [&] { return session->getMyInfo(); }, {}, true},
        {"message", UDP_SEND_MSG,
         [&] { return session->sendMessage(MSG_AUTH_REQUEST, other, "hello\xFFyou"); },
         u8(3) + u32(10002) + text("hello\xFFyou") + text("b.org"), true},
        {"search online", UDP_SEARCH_ONLINE, [&] { return session->searchOnline(""); }, text(""),
         true},
        {"search number", UDP_SEARCH_CUSTOM, [&] { return session->searchUin(QID(10003)); },
         u32(10003) + text(""), true},
        {"search custom", UDP_SEARCH_CUSTOM,
         [&] { return session->searchCustom("bob", "b@x", 10005); },
         u32(0) + text("bob") + text("b@x") + u32(10005), true},
        {"add friend", UDP_ADD_FRIEND, [&] { return session->addFriend(other); },
         u32(10002) + text("b.org"), true},
        {"delete friend", UDP_DEL_FRIEND, [&] { return session->delFriend(QID(10002)); },
         u32(10002) + text(""), true},
        {"broadcast", UDP_BROADCAST_MSG, [&] { return session->broadcastMessage(0, "all"); },
         u8(0) + text("all"), true},
        {"servers", UDP_GET_SERVER_LIST, [&] { return session->getServerList(); }, {}, true},
        {"group list", UDP_GET_GROUP_LIST, [&] { return session->getGroupList(3); }, u16(3), true},
        {"search group", UDP_SEARCH_GROUP, [&] { return session->searchGroup(0x01020304); },
         u32(0x01020304), true},
        {"remote contacts",
         UDP_GET_REMOTE_CONTACTLIST,
         [&] { return session->getRemoteContactList(); },
         {},
         true},
        {"create group", UDP_CREATE_GROUP, [&] { return session->createGroup(1, "g", "gp"); },
         u16(1) + text("g") + text("gp"), true},
        {"enter group", UDP_ENTER_GROUP, [&] { return session->enterGroup(9, ""); },
         u32(9) + text(""), true},
        {"exit group", UDP_EXIT_GROUP, [&] { return session->exitGroup(9); }, u32(9), true},
        {"start group", UDP_START_GROUP, [&] { return session->startGroup(9); }, u32(9), true},
        {"group message", UDP_GROUP_MSG, [&] { return session->sendGroupMessage(9, "yo"); },
         u32(9) + text("yo"), true},
        {"group command", UDP_GROUP_CMD,
         [&] {
             // createGroupPacket writes the group id, so the caller's payload follows u32(9) in
             // the expected body.
             auto packet = session->createGroupPacket(9);
             packet->writeU16(5).writeU8(0xAB);
             return session->sendPacket(std::move(packet));
         },
         u32(9) + u16(5) + u8(0xAB), true},
        {"web message", UDP_WEB_MSG, [&] { return session->sendWebMessage(123, "hey"); },
         u32(123) + text("hey"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session->sent.clear();
        // Each send returns the seq it stamped into the header, and plainBody checks that seq.
        uint16_t seq = c.send();
        ASSERT_EQ(session->sent.size(), 1u);
        EXPECT_EQ(plainBody(session->sent[0], c.cmd, seq, c.encrypted, c.body.size()), c.body);
        // The request stays at the back of the send queue until a reply or acknowledgement removes
        // it.
        EXPECT_EQ(session->sendQueue().back()->seq, seq) << "queued until answered";
    }
}

TEST_F(UdpCommandsTest, StatusChangeIsOneEncryptedBlockWithItsCheckCode) {
    random.push(0x0102);  // check-code position: 0x02 of the four body bytes
    // Four body bytes pad to a single 8-byte block.
    session->changeStatus(STATUS_INVISIBLE);
    const Bytes &datagram = session->sent.at(0);
    ASSERT_EQ(datagram.size(), UDP_HEADER_SIZE + 8);
    EXPECT_EQ(datagram[18], 2);
    EXPECT_EQ(datagram[19], 0);  // body byte 2 of 00 00 00 03
    Bytes cipher(datagram.begin() + UDP_HEADER_SIZE, datagram.end());
    // Shows that the body was actually encrypted and not just padded.
    EXPECT_NE(cipher, (Bytes{0, 0, 0, 3, 0, 0, 0, 0}));
    desDecrypt(cipher.data());
    EXPECT_EQ(cipher, (Bytes{0, 0, 0, 3, 0, 0, 0, 0}));
}

// Registration and login each start a fresh session: two new draws give the new id and first seq.
TEST_F(UdpCommandsTest, RegistrationAndLoginGoInClearUnderANewSessionAndKey) {
    const ZynUser user = sampleUser();
    random.push(99);  // the new session's id - 1
    random.push(200);
    uint16_t seq = session->registerNewUin(user);
    EXPECT_EQ(session->sessionId(), 100u);
    EXPECT_EQ(seq, 201);
    Bytes datagram = session->sent.at(0);
    // A zero index and zero byte mean no check code, which fits a body sent in clear.
    EXPECT_EQ(datagram[18], 0);
    EXPECT_EQ(datagram[19], 0);
    // The password comes first, then the info block, then the auth byte. No password flag is
    // added, unlike in an update.
    EXPECT_EQ(Bytes(datagram.begin() + UDP_HEADER_SIZE, datagram.end()),
              text("pw2") + sampleInfoBlock() + u8(AUTH_VERIFY));

    // What follows is encrypted under the new password.
    session->changeStatus(STATUS_ONLINE);
    Bytes block(session->sent.at(1).begin() + UDP_HEADER_SIZE, session->sent.at(1).end());
    desSetPasswordKey("pw2");
    // STATUS_ONLINE encodes as four zero bytes, so the whole block decrypts to zeros under the new
    // key.
    desDecrypt(block.data());
    EXPECT_EQ(block, (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));

    session->sent.clear();
    // Scripts the login's new session id and seq in the same way as SetUp.
    random.push(kSession - 1);
    random.push(100);
    seq = session->login("other", STATUS_INVISIBLE);
    datagram = session->sent.at(0);
    EXPECT_EQ(datagram[18], 0);
    EXPECT_EQ(datagram[19], 0);
    // The port of the message session's listener, which the login made.
    const uint16_t port = link.getListenPort("message");
    EXPECT_NE(port, 0);
    // The body is the name, status, u16(1), local address and the message listener's port, all in
    // clear.
    EXPECT_EQ(plainBody(datagram, UDP_LOGIN, seq, false, 0),
              text("other") + u32(STATUS_INVISIBLE) + u16(1) + u32(session->localIP()) + u16(port));
    EXPECT_EQ(session->sendQueue().size(), 1u) << "the new session forgot the old requests";
}

TEST_F(UdpCommandsTest, RepliesReachTheLinkWithTheirRecords) {
    // Among the expected lines: listed groups report type 0; the remote entry with an empty domain
    // (6) is dropped; 0x01020304 logs as 16909060 and 0x0A000001 as 167772161; an online-list
    // entry logs five numbers followed by "list".
    const Delivery cases[] = {
        {"contact list",
         UDP_GET_CONTACTLIST,
         u16(2) + u32(10002) + u32(10003),
         {"onContactListReply 10002 10003"}},
        {"user info",
         UDP_GET_USER_INFO,
         u32(10002) + sampleInfoBlock() + text("b.org"),
         {"onUserInfo 10002@b.org nick de"}},
        {"add friend",
         UDP_ADD_FRIEND,
         u32(10002) + u8(1) + text("b.org"),
         {"onAddFriendReply 10002@b.org 1"}},
        {"server list",
         UDP_GET_SERVER_LIST,
         u16(2) + text("a.org") + text("A") + u32(5) + text("b.org") + text("B") + u32(0),
         {"onServerListReply 2 a.org/A/5 b.org/B/0"}},
        {"empty server list", UDP_GET_SERVER_LIST, u16(0), {"onServerListReply 0"}},
        {"group list",
         UDP_GET_GROUP_LIST,
         u16(2) + u32(7) + text("g7") + u16(3) + u32(8) + text("g8") + u16(1),
         {"onGroupListReply 2 7/g7/0/3 8/g8/0/1"}},
        {"search group",
         UDP_SEARCH_GROUP,
         u32(7) + text("g7") + u16(2) + u16(3),
         {"onSearchGroupReply 7/g7/2/3"}},
        {"remote contacts",
         UDP_GET_REMOTE_CONTACTLIST,
         text("home.org") + u16(3) + u32(5) + text("a.org") + u32(6) + text("") + u32(7) +
             text("b.org"),
         {"onRemoteContactListReply home.org 5@a.org 7@b.org"}},
        {"create group", UDP_CREATE_GROUP, u32(0), {"onCreateGroupReply 0"}},
        {"enter group",
         UDP_ENTER_GROUP,
         u32(7) + u16(0) + u16(2) + u32(10002) + u8(4) + text("bo") + u32(10003) + u8(5) +
             text("cy"),
         {"onEnterGroupReply 7 0", "onMemberEntered 7 10002 4 bo", "onMemberEntered 7 10003 5 cy"}},
        // A refusal carries no member list: whatever follows is not read as one.
        {"group full",
         UDP_ENTER_GROUP,
         u32(7) + u16(5) + u16(1) + u32(10002) + u8(4) + text("bo"),
         {"onEnterGroupReply 7 5"}},
        {"start group", UDP_START_GROUP, u32(7), {"onStartGroupReply 7"}},
        {"group message",
         UDP_GROUP_MSG,
         u32(7) + u32(10002) + u32(1700000000) + text("hi all"),
         {"onRecvGroupMessage 7 10002 1700000000 hi all"}},
        {"group command", UDP_GROUP_CMD, u32(7) + u16(3) + u32(99), {"onGroupCmd 7 3 99"}},
        {"user online",
         UDP_SRV_USER_ONLINE,
         u32(10002) + u32(2) + u32(0x01020304) + u16(4000) + u32(0x0A000001) + text("b.org"),
         {"onUserOnline 10002@b.org 2 16909060 4000 167772161"}},
        {"user offline", UDP_SRV_USER_OFFLINE, u32(10002) + text(""), {"onUserOffline 10002"}},
        // Entries of the online list are of this server, whatever the user's domain.
        {"online list",
         UDP_SRV_MULTI_ONLINE,
         u16(2) + u32(10002) + u32(0) + u32(1) + u16(2) + u32(3) + u32(10003) + u32(3) + u32(0) +
             u16(0) + u32(0),
         {"onUserOnline 10002 0 1 2 3 list", "onUserOnline 10003 3 0 0 0 list"}},
        {"status",
         UDP_SRV_STATUS_CHANGED,
         u32(10002) + u32(2) + text("b.org"),
         {"onStatusChanged 10002@b.org 2"}},
        {"search result",
         UDP_SRV_SEARCH_RESULT,
         u16(1) + u32(10002) + u8(1) + u8(9) + text("bob") + text("here"),
         {"onSearchResult 1 10002/1/9/bob/here"}},
        {"empty search result", UDP_SRV_SEARCH_RESULT, u16(0), {"onSearchResult 0"}},
        {"group types",
         UDP_SRV_GROUP_TYPES,
         u16(2) + text("chat") + text("Chat") + text("game") + text("Game"),
         {"setGroupTypes chat/Chat game/Game"}},
        {"no group types", UDP_SRV_GROUP_TYPES, u16(0), {}},
        {"member entered",
         UDP_SRV_MEMBER_ENTERED,
         u32(7) + u32(10004) + u8(6) + text("di"),
         {"onMemberEntered 7 10004 6 di"}},
        {"member exited", UDP_SRV_MEMBER_EXITED, u32(7) + u32(10004), {"onMemberExited 7 10004"}},
        {"web message",
         UDP_SRV_WEB_MSG,
         u32(555) + text("hello") + u32(1700000001),
         {"onWebMessage 555 hello 1700000001"}},
        // Fields missing at the end read as 0 and the empty text; the link hears all the
        // same.
        {"short user online", UDP_SRV_USER_ONLINE, u32(10002), {"onUserOnline 10002 0 0 0 0"}},
    };
    // deliver() pairs each answer with a pending request, so every answer reaches its handler.
    for (const Delivery &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deliver(c.cmd, c.body), c.calls);
    }
    // Search results and groups are the receiver's to keep.
    EXPECT_EQ(ui.keptGroups.size(), 3u);
    EXPECT_EQ(link.keptTypes.size(), 2u) << "an empty catalogue changed nothing";
}

TEST_F(UdpCommandsTest, OwnProfileIsStoredBeforeTheLinkHears) {
    // The reply carries no password, so the stored one must survive it.
    link.myInfo.passwd = "keep";
    EXPECT_EQ(answer(UDP_GET_MY_INFO, sampleInfoBlock() + u8(AUTH_NOBODY)),
              std::vector<std::string>{"onMyInfo nick 2"});
    EXPECT_EQ(link.myInfo.description, "de");
    EXPECT_EQ(link.myInfo.blood, 2);
    EXPECT_EQ(link.myInfo.passwd, "keep");
    // The info block carries no number, so the stored uin is left as it was.
    EXPECT_EQ(link.myInfo.qid.uin, kUin);
}

TEST_F(UdpCommandsTest, UserInfoUpdatesTheStoredContactButNotItsKey) {
    auto contact = std::make_unique<ZynContact>();
    // The stored domain differs in case from the reply's "b.org". The contact is still found and
    // updated, while its stored key and type stay unchanged.
    contact->qid = QID(10002, "B.org");
    contact->type = CONTACT_STRANGER;
    ZynContact *stored = contact.get();
    link.contacts.push_back(std::move(contact));
    answer(UDP_GET_USER_INFO, u32(10002) + sampleInfoBlock() + text("b.org"));
    EXPECT_EQ(stored->nick, "nick");
    EXPECT_EQ(stored->qid.domain, "B.org");
    EXPECT_EQ(stored->type, CONTACT_STRANGER);
}

TEST_F(UdpCommandsTest, RelayedMessageBecomesAMessageRecord) {
    TextOutStream form;
    // The message text is itself a form: text, font name, size, colour and style, read back into
    // the record's fields.
    form.writeString("hi").writeString("Sans").writeU32(12).writeU32(0xFF).writeU32(1);
    EXPECT_EQ(receive(UDP_SRV_MESSAGE, u8(MSG_TEXT) + u32(10002) + u32(1700000002) +
                                           text(form.text()) + text("b.org")),
              std::vector<std::string>{"onRecvMsg 10002@b.org"});
    ASSERT_EQ(ui.messages.size(), 1u);
    const ZynMsg &msg = *ui.messages[0];
    EXPECT_EQ(msg.type, MSG_TEXT);
    // Relayed messages are marked both incoming and relayed.
    EXPECT_EQ(msg.flags, MSG_FLAG_INCOMING | MSG_FLAG_RELAYED);
    EXPECT_EQ(msg.when, 1700000002u);
    EXPECT_EQ(msg.text, "hi");
    EXPECT_EQ(msg.fontName, "Sans");
    EXPECT_EQ(msg.fontSize, 12);
    EXPECT_EQ(msg.fontColor, 0xFFu);
    EXPECT_EQ(msg.fontStyle, 1);

    // A blacklisted sender's message vanishes, acknowledged all the same.
    auto blocked = std::make_unique<ZynContact>();
    // The blocked contact has no domain, matching the sender's empty domain text below.
    blocked->qid = QID(10003);
    blocked->type = CONTACT_BLACKLIST;
    link.contacts.push_back(std::move(blocked));
    // Nothing reaches the ui, but receive() still requires the acknowledgement.
    EXPECT_TRUE(receive(UDP_SRV_MESSAGE, u8(MSG_TEXT) + u32(10003) + u32(1) + text("x") + text(""))
                    .empty());
}

TEST_F(UdpCommandsTest, MessageTheUserInterfaceCouldNotKeepIsNotAcknowledgedAndComesAgain) {
    struct Case {
        const char *name;
        uint16_t cmd;
        Bytes body;
    };
    const Case cases[] = {
        {"relayed", UDP_SRV_MESSAGE, u8(MSG_TEXT) + u32(10002) + u32(1) + text("hi") + text("")},
        {"web", UDP_SRV_WEB_MSG, u32(555) + text("hello") + u32(1)},
    };
    uint16_t seq = 300;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same datagram and seq are reused, so each arrival looks like the server repeating
        // itself.
        const Bytes datagram = serverPacket(c.cmd, ++seq, 0, c.body);
        auto arrive = [&] {
            ui.calls.clear();
            session->sent.clear();
            UdpInPacket packet(datagram.data(), datagram.size());
            session->onPacketReceived(packet);
            // Returns how many calls the ui got, 0 or 1 here.
            return ui.calls.size();
        };
        // The history refuses it twice: handled each time, never acknowledged.
        ui.keepsMessages = false;
        EXPECT_EQ(arrive(), 1u);
        EXPECT_TRUE(session->sent.empty());
        EXPECT_EQ(arrive(), 1u);
        EXPECT_TRUE(session->sent.empty());
        // Kept at the server's next repeat: acknowledged; a later repeat is a duplicate.
        ui.keepsMessages = true;
        EXPECT_EQ(arrive(), 1u);
        // The message is acknowledged only once the ui has kept it.
        EXPECT_EQ(session->sent.size(), 1u);
        EXPECT_EQ(arrive(), 0u);
        // arrive() clears sent, so this one entry is a fresh acknowledgement of the duplicate,
        // which is not handled again.
        EXPECT_EQ(session->sent.size(), 1u);
    }
}

TEST_F(UdpCommandsTest, NothingIsHandledOrAcknowledgedOnceReceivingStopped) {
    session->stopReceiving();
    const Bytes datagram =
        serverPacket(UDP_SRV_MESSAGE, 9, 0, u8(MSG_TEXT) + u32(10002) + u32(1) + text("hi") + text(""));
    UdpInPacket packet(datagram.data(), datagram.size());
    // A stopped session neither handles the message nor acknowledges it.
    session->onPacketReceived(packet);
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(session->sent.empty());
    // Requests still go out: the logout among them.
    session->logout();
    // Outgoing requests are unaffected by stopReceiving.
    EXPECT_EQ(session->sent.size(), 1u);
}

TEST_F(UdpCommandsTest, ReplyNamesTheRequestItAnswers) {
    uint16_t seq = session->addFriend(QID(10002));
    std::vector<std::string> windowLog;
    FakeWindow window(windowLog, "add", WINDOW_ADD_FRIEND, nullptr);
    // The window is tied to the request's seq, which the reply carries as its ackseq.
    window.seq = seq;
    receive(UDP_ADD_FRIEND, u32(10002) + u8(0) + text(""), seq);
    // The session keeps the ackseq of the packet it is handling, and findWindow uses it to find
    // the requester's window.
    EXPECT_EQ(session->ackseq, seq);
    EXPECT_EQ(link.findWindow(WINDOW_ADD_FRIEND, nullptr, session->ackseq), &window);
    // The reply removed the pending add-friend request from the send queue.
    EXPECT_TRUE(session->sendQueue().empty());
    EXPECT_TRUE(windowLog.empty()) << "a reply is its own answer, not an acknowledgement";
}

TEST_F(UdpCommandsTest, CountedListsHoldOnlyTheEntriesTheirBytesCarry) {
    // One online-list entry is 18 bytes: uin, status, address, port and a final word.
    const Bytes online = u32(10002) + u32(0) + u32(1) + u16(2) + u32(3);
    // Each count claims more entries than the bytes hold. Only whole entries are reported; the
    // partial last one and the count's excess are dropped. The first row's datagram is just the
    // 20-byte header plus the count.
    const Delivery cases[] = {
        {"online list of 22 bytes", UDP_SRV_MULTI_ONLINE, u16(65535), {}},
        {"online list",
         UDP_SRV_MULTI_ONLINE,
         u16(65535) + online + u32(10003),
         {"onUserOnline 10002 0 1 2 3 list"}},
        {"contact list",
         UDP_GET_CONTACTLIST,
         u16(65535) + u32(10002) + u16(1),
         {"onContactListReply 10002"}},
        {"search result",
         UDP_SRV_SEARCH_RESULT,
         u16(65535) + u32(10002) + u8(1) + u8(9) + text("bob") + text("here") + u32(10003) + u8(1) +
             u8(2) + text("cy"),
         {"onSearchResult 1 10002/1/9/bob/here"}},
        {"server list",
         UDP_GET_SERVER_LIST,
         u16(65535) + text("a.org") + text("A") + u32(5) + text("b.org"),
         {"onServerListReply 1 a.org/A/5"}},
        {"group list",
         UDP_GET_GROUP_LIST,
         u16(500) + u32(7) + text("g7") + u16(3) + u32(8),
         {"onGroupListReply 1 7/g7/0/3"}},
        {"remote contacts",
         UDP_GET_REMOTE_CONTACTLIST,
         text("home.org") + u16(65535) + u32(5) + text("a.org") + u32(6),
         {"onRemoteContactListReply home.org 5@a.org"}},
        {"group types",
         UDP_SRV_GROUP_TYPES,
         u16(9) + text("chat") + text("Chat") + text("game"),
         {"setGroupTypes chat/Chat"}},
        {"no whole group type", UDP_SRV_GROUP_TYPES, u16(65535) + text("chat"), {}},
        {"members",
         UDP_ENTER_GROUP,
         u32(7) + u16(0) + u16(65535) + u32(10002) + u8(4) + text("bo") + u32(10003) + u8(5),
         {"onEnterGroupReply 7 0", "onMemberEntered 7 10002 4 bo"}},
    };
    for (const Delivery &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deliver(c.cmd, c.body), c.calls);
    }
    // Only the "chat" pair was whole; the row holding "chat" alone added nothing.
    EXPECT_EQ(link.keptTypes.size(), 1u);
}

TEST_F(UdpCommandsTest, OfflineNoticeForNumberZeroIsIgnored) {
    const uint16_t port = link.getListenPort("message");
    ASSERT_NE(port, 0);
    const size_t sessions = link.sessions.size();
    // These are an empty body, a number cut to two bytes, and an explicit zero. Each reads as
    // number zero.
    for (const Bytes &body : {Bytes{}, u16(0x2711), u32(0) + text("")}) {
        EXPECT_TRUE(receive(UDP_SRV_USER_OFFLINE, body).empty()) << "acknowledged all the same";
    }
    // The notice for number zero closes no session and leaves the listener in place.
    EXPECT_EQ(link.sessions.size(), sessions) << "the message listener stays";
    EXPECT_EQ(link.getListenPort("message"), port);
}

TEST_F(UdpCommandsTest, RelayedMessageOfAnUnknownTypeReachesNobody) {
    // None of these type codes is handled, so the ui receives no message record.
    for (uint8_t type : {uint8_t{MSG_SESSION_ACCEPT + 1}, uint8_t{0x80}, uint8_t{0xFF}}) {
        EXPECT_TRUE(receive(UDP_SRV_MESSAGE, u8(type) + u32(10002) + u32(1) + text("x") + text(""))
                        .empty());
    }
    EXPECT_TRUE(ui.messages.empty());
}

// The largest profile a datagram can carry, nearly all of it in two texts, the long
// one of two-byte characters.
TEST_F(UdpCommandsTest, LongProfileTextsAreCutSoTheOwnRecordKeepsItsPassword) {
    FakeDataProtection protection;
    // 1000 one-byte characters, followed below by a description of 3032 bytes made of two-byte
    // pairs.
    const std::string nick(1000, 'n');
    std::string description;
    while (description.size() < 3032) description += "\xC4\xE3";
    Bytes block = u8(7) + text(nick) + u8(30) + u8(1);
    // The eight empty texts sit between gender and blood.
    for (int i = 0; i < 8; ++i) block = block + text("");
    block = block + u8(2) + text("") + text("") + text("") + text(description);
    // With the auth byte appended, the reply fills a datagram exactly.
    ASSERT_EQ(UDP_HEADER_SIZE + block.size() + 1, UDP_MAX_DATAGRAM);
    link.myInfo.passwd = "secret";
    answer(UDP_GET_MY_INFO, block + u8(AUTH_VERIFY));

    EXPECT_EQ(link.myInfo.nick, nick);
    const std::string &cut = link.myInfo.description;
    // The description is shortened but keeps a whole-character prefix, while the nick arrives
    // intact.
    EXPECT_LT(cut.size(), description.size());
    EXPECT_GT(cut.size(), 1000u);
    EXPECT_EQ(cut.size() % 2, 0u) << "no half character";
    EXPECT_EQ(cut, description.substr(0, cut.size()));

    // The save/load round trip shows that the password and auth still fit after the cut texts.
    DBOutStream out;
    link.myInfo.save(out);
    ZynUser loaded;
    DBInStream in(out.data(), out.size());
    loaded.load(in);
    EXPECT_EQ(loaded.passwd, "secret");
    EXPECT_EQ(loaded.auth, AUTH_VERIFY);
    EXPECT_EQ(loaded.description, cut);
}

TEST_F(UdpCommandsTest, RelayedTextsAreCutToATextFormOnACharacterBoundary) {
    // The leading "ab" puts each two-byte character at an even offset, so a cut at an odd length
    // would halve one.
    std::string longText = "ab";
    while (longText.size() < 3000) longText += "\xC4\xE3";
    receive(UDP_SRV_MESSAGE, u8(MSG_AUTO_REPLY) + u32(10002) + u32(1) + text(longText) + text(""));
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string &kept = ui.messages[0]->text;
    EXPECT_EQ(kept.size(), TextOutStream::kCapacity - 2) << "1023 would split a character";
    EXPECT_EQ(kept, longText.substr(0, kept.size()));

    // The web message text is cut to the same length as the relayed one.
    const std::vector<std::string> calls =
        receive(UDP_SRV_WEB_MSG, u32(555) + text(longText) + u32(1));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "onWebMessage 555 " + longText.substr(0, kept.size()) + " 1");
}

}  // namespace

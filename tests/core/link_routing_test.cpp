/*
 * Tests how ZynLink routes outgoing messages, incoming messages and plug-in session requests. An
 * outgoing message goes either to the server, as a request queued on udpSession, or over a direct
 * TCP session to a FakePeer listening on a local address. Each test starts online with our public
 * address set to kLoopback1 and ends offline with every registered plug-in removed. The sequence
 * number a send returns shows the route it took: kFirstDirectSeq or above means a direct session,
 * anything below means the server. A contact counts as reachable directly or not according to its
 * ip and realIp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/db_stream.h"
#include "core/link.h"
#include "core/plugin.h"
#include "core/socket_layer.h"
#include "core/tcp_session.h"
#include "core/udp_session.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_peer.h"
#include "tests/support/peer_link.h"

namespace {

using namespace peer_bytes;

constexpr uint32_t kLoopback1 = 0x7F000001;  // our public address in these tests
// FakePeer listens here; a contact whose ip and realIp both equal it is reached directly.
constexpr uint32_t kLoopback3 = 0x7F000003;
// A contact with public ip kElsewhere and real address kBehindIt sits behind another translator
// and cannot be reached directly.
constexpr uint32_t kElsewhere = 0x0A000009;
constexpr uint32_t kBehindIt = 0xC0A80009;
// Direct sends return sequence numbers at or above this value, server sends return numbers below
// it.
constexpr uint32_t kFirstDirectSeq = 0x10000;

// Serializes the fields in order with TextOutStream, the same form the link writes into message
// bodies and parses from received text.
std::string textForm(std::initializer_list<std::string> fields) {
    TextOutStream out;
    for (const std::string &field : fields) out.writeString(field);
    return out.text();
}

class Routing : public ::testing::Test {
protected:
    // Our id is 1001 and our public address is kLoopback1, so each contact's address is judged
    // against kLoopback1.
    void SetUp() override { goOnline(link, 1001, kLoopback1); }
    // Leaves the link offline and removes the plug-ins each test registered, so the next test
    // starts with none.
    void TearDown() override {
        goOffline(link);
        clearPlugins();
    }
    // The command of the last request queued for the server, 0 when none.
    uint16_t lastServerCommand() const {
        // Only the newest queued request is inspected, so a test checks the command of its latest
        // send.
        const auto &queue = link.udpSession->sendQueue();
        return queue.empty() ? 0 : queue.back()->cmd;
    }
    // Zero means nothing was routed through the server.
    size_t serverRequests() const { return link.udpSession->sendQueue().size(); }
    // The text form of the next direct message the peer receives (after the hello when
    // one comes first).
    std::string nextDirectText(FakePeer &peer) {
        // A new session may send TCP_HELLO before its first message, so one hello frame is
        // skipped.
        PeerPacket next(peer.readFrame());
        if (next.cmd == TCP_HELLO) next = PeerPacket(peer.readFrame());
        // A body of 11 bytes or fewer yields an empty string; for example the text "one" arrives
        // as a 15-byte body, and substr(11, 3) returns "one".
        EXPECT_EQ(next.cmd, TCP_MSG);
        // Number, type, time, then the text with its length and zero byte.
        return next.body.size() > 11 ? next.body.substr(11, next.body.size() - 12) : "";
    }
    void registerNetPlugin(const std::string &name) {
        // Registered under the given name, so sendPluginRequest and acceptPluginRequest recognize
        // it; clearPlugins in TearDown takes it out again.
        auto *plugin = new NetPlugin;
        plugin->name = name;
        registerPlugin(plugin);
    }

    // Records each message the link hands to the user interface in messages.
    FakeLinkUi ui;
    ZynLink link{ui};
    const QID bob{2002};
};

// ---------------------------------------------------------------------------------
// Which way a message goes

TEST_F(Routing, ContactWithoutAnAddressGetsItThroughTheServerWithoutASession) {
    // With ip, port and realIp all zero there is nothing to connect to, so no session is created.
    addContact(link, bob, 0, 0, 0);
    const uint32_t seq = link.sendMessage(MSG_TEXT, bob, "hi", false);
    EXPECT_LT(seq, kFirstDirectSeq);
    EXPECT_EQ(lastServerCommand(), UDP_SEND_MSG);
    EXPECT_TRUE(link.sessions.empty());
    // A sender that is not in the contact list goes through the server too.
    EXPECT_LT(link.sendMessage(MSG_TEXT, QID(3003), "stranger", false), kFirstDirectSeq);
}

TEST_F(Routing, ReachableContactGetsItsMessagesOverOneDirectSessionInOrder) {
    FakePeer peer(kLoopback3);
    addContact(link, bob, kLoopback3, peer.port(), kLoopback3);
    const uint32_t first = link.sendMessage(MSG_TEXT, bob, "one", false);
    const uint32_t second = link.sendMessage(MSG_TEXT, bob, "two", false);
    EXPECT_GE(first, kFirstDirectSeq);
    // Direct sequence numbers count down, so the second send gets the first number minus one.
    EXPECT_EQ(second, first - 1);
    EXPECT_EQ(link.sessions.size(), 1u);
    EXPECT_EQ(serverRequests(), 0u);
    EXPECT_EQ(nextDirectText(peer), "one");
    EXPECT_EQ(nextDirectText(peer), "two");

    // Asked to go through the server, it does.
    EXPECT_LT(link.sendMessage(MSG_TEXT, bob, "three", true), kFirstDirectSeq);
    EXPECT_EQ(lastServerCommand(), UDP_SEND_MSG);
}

TEST_F(Routing, FailedSessionLeavesLaterMessagesOnTheServerPath) {
    uint16_t deadPort;
    {
        // The peer closes when this block ends, so connections to its port fail.
        FakePeer gone(kLoopback3);
        deadPort = gone.port();
    }
    addContact(link, bob, kLoopback3, deadPort, kLoopback3);
    const uint32_t first = link.sendMessage(MSG_TEXT, bob, "lost", false);
    EXPECT_GE(first, kFirstDirectSeq);
    TcpSession *session = link.findSession("message", bob);
    ASSERT_NE(session, nullptr);
    // Pumps the event loop until the failed connection closes the session.
    ASSERT_TRUE(pumpUntil([&] { return session->state() == TcpSession::SESSION_CLOSED; }));

    // A closed message session sends through the server, yet it still keeps the message, as the
    // pending count of 1 below shows.
    EXPECT_LT(link.sendMessage(MSG_TEXT, bob, "later", false), kFirstDirectSeq);
    EXPECT_EQ(link.findSession("message", bob), session) << "the failed session stays";
    EXPECT_EQ(session->pendingCount(), 1u);
    // The send window drops what waits before it sends again through the server.
    link.clearMsgSessionQueue(bob);
    EXPECT_EQ(session->pendingCount(), 0u);

    // Once the contact's sessions are closed, the direct way is tried again.
    link.closeSessions(bob);
    // With the old session gone, a fresh direct session is opened.
    EXPECT_GE(link.sendMessage(MSG_TEXT, bob, "again", false), kFirstDirectSeq);
}

TEST_F(Routing, ContactThatCannotBeReachedGetsItThroughTheServerAtOnce) {
    // The contact is behind another translator, so the message goes to the server without waiting
    // for a connection.
    addContact(link, bob, kElsewhere, 4000, kBehindIt);
    EXPECT_LT(link.sendMessage(MSG_TEXT, bob, "hi", false), kFirstDirectSeq);
    ASSERT_EQ(link.sessions.size(), 1u);
    // A session is still recorded, but it is already closed.
    EXPECT_EQ(link.sessions.front()->state(), TcpSession::SESSION_CLOSED);
}

TEST_F(Routing, SendMsgChoosesByKindAndRelayedFlag) {
    FakePeer peer(kLoopback3);
    addContact(link, bob, kLoopback3, peer.port(), kLoopback3);
    const QID visitor{5005};
    // Same address as bob, but the CONTACT_WEB kind selects UDP_WEB_MSG in sendMsg.
    addContact(link, visitor, kLoopback3, peer.port(), kLoopback3, CONTACT_WEB);

    ZynMsg msg;
    msg.qid = visitor;
    msg.text = "hello visitor";
    msg.fontName = "Sans";
    msg.fontSize = 9;
    EXPECT_LT(link.sendMsg(msg), kFirstDirectSeq);
    EXPECT_EQ(lastServerCommand(), UDP_WEB_MSG);

    msg.qid = bob;
    EXPECT_GE(link.sendMsg(msg), kFirstDirectSeq);
    // The direct body is the text form of the text, font name and font size, followed by two
    // further fields that are 0 here.
    EXPECT_EQ(nextDirectText(peer), textForm({"hello visitor", "Sans", "9", "0", "0"}));

    // MSG_FLAG_RELAYED makes sendMsg use the server even though bob can be reached directly.
    msg.flags = MSG_FLAG_RELAYED;
    EXPECT_LT(link.sendMsg(msg), kFirstDirectSeq);
    EXPECT_EQ(lastServerCommand(), UDP_SEND_MSG);
}

// ---------------------------------------------------------------------------------
// Received messages

TEST_F(Routing, ReceivedMessagesBecomeRecordsUnlessTheSenderIsBlocked) {
    addContact(link, bob, 0, 0, 0);
    addContact(link, QID(3003), 0, 0, 0, CONTACT_BLACKLIST);
    // addContact returns the stored contact, so its flags can be set in place.
    addContact(link, QID(4004), 0, 0, 0)->flags = CF_REFUSE_MSG;
    // A blacklisted sender and a sender flagged CF_REFUSE_MSG are dropped before any record is
    // made.
    link.onRecvMessage(MSG_TEXT, QID(3003), 1, "blocked", true);
    link.onRecvMessage(MSG_TEXT, QID(4004), 1, "refused", false);
    EXPECT_TRUE(ui.messages.empty());

    // A relayed message gains MSG_FLAG_RELAYED; its text form is split into text, font and colour,
    // so the fourth field, 255, becomes fontColor.
    link.onRecvMessage(MSG_TEXT, bob, 1700000000, textForm({"hi", "Sans", "9", "255", "1"}), true);
    // A non-contact's auto reply is still shown, and because it is not relayed only
    // MSG_FLAG_INCOMING is set.
    link.onRecvMessage(MSG_AUTO_REPLY, QID(6006), 5, "away", false);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0]->flags, MSG_FLAG_INCOMING | MSG_FLAG_RELAYED);
    EXPECT_EQ(ui.messages[0]->when, 1700000000u);
    EXPECT_EQ(ui.messages[0]->text, "hi");
    EXPECT_EQ(ui.messages[0]->fontColor, 255u);
    EXPECT_EQ(ui.messages[1]->flags, MSG_FLAG_INCOMING);
    EXPECT_EQ(ui.messages[1]->type, MSG_AUTO_REPLY);
    EXPECT_EQ(ui.messages[1]->text, "away");
}

TEST_F(Routing, MessagesOfATypeThisProgramDoesNotKnowReachNobody) {
    addContact(link, bob, 0, 0, 0);
    // Each type above MSG_SESSION_ACCEPT is dropped, whether it comes from a contact or a stranger
    // and whether it is relayed or not.
    for (const int type : {MSG_SESSION_ACCEPT + 1, 0x80, 0xFF}) {
        for (const QID &sender : {bob, QID(7007)}) {
            link.onRecvMessage(static_cast<uint8_t>(type), sender, 1, "x", true);
            link.onRecvMessage(static_cast<uint8_t>(type), sender, 1, "x", false);
        }
    }
    EXPECT_TRUE(ui.messages.empty());
    // A session request is a known type, so it becomes a record.
    link.onRecvMessage(MSG_SESSION_REQUEST, bob, 1, textForm({"whiteboard", "draw", "0"}), false);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0]->type, MSG_SESSION_REQUEST);
}

TEST_F(Routing, SessionAcceptanceFromAContactStartsTheSessionInsteadOfAMessage) {
    registerNetPlugin("whiteboard");
    FakePeer plugin(kLoopback3);
    ZynContact &contact = *addContact(link, bob, kLoopback3, 4000, kLoopback3);
    // Asked while the contact has no address: through the server, and nobody listens.
    auto ask = [&](const std::string &name) {
        contact.ip = contact.realIp = 0;
        link.sendPluginRequest(name, contact, "draw");
        contact.ip = contact.realIp = kLoopback3;
    };
    ask("whiteboard");
    ask("unknown");

    // The contact listens nowhere: nothing to do.
    link.onRecvMessage(MSG_SESSION_ACCEPT, bob, 1, textForm({"whiteboard", "0"}), true);
    // Not a plug-in of ours: nothing either.
    link.onRecvMessage(MSG_SESSION_ACCEPT, bob, 1, textForm({"unknown", "5"}), true);
    // Port 0 and an unregistered plug-in name both end without a session or a shown message.
    EXPECT_TRUE(link.sessions.empty());
    EXPECT_TRUE(ui.messages.empty());

    // The answer above took the request: another acceptance was never asked for.
    link.onRecvMessage(MSG_SESSION_ACCEPT, bob, 1,
                       textForm({"whiteboard", std::to_string(plugin.port())}), true);
    // The earlier whiteboard acceptance used up the pending request, so this one finds nothing to
    // answer.
    EXPECT_TRUE(link.sessions.empty());
    ask("whiteboard");
    link.onRecvMessage(MSG_SESSION_ACCEPT, bob, 1,
                       textForm({"whiteboard", std::to_string(plugin.port())}), true);
    EXPECT_TRUE(ui.messages.empty());
    // With a fresh request pending, the acceptance connects to the peer's port instead of becoming
    // a message.
    ASSERT_NE(link.findSession("whiteboard", bob), nullptr);
    ASSERT_TRUE(plugin.accepted());
    // The requester's hello carries 1 in its body; the acceptor's hello carries 0.
    EXPECT_EQ(PeerPacket(plugin.readFrame()).body, u8(1)) << "the requester's hello";

    // From someone who is not a contact it is only shown.
    link.onRecvMessage(MSG_SESSION_ACCEPT, QID(7007), 1, textForm({"whiteboard", "5"}), true);
    // The acceptance from a non-contact is recorded as a message, and no session is opened for it.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0]->type, MSG_SESSION_ACCEPT);
    EXPECT_EQ(link.findSession("whiteboard", QID(7007)), nullptr);
}

// ---------------------------------------------------------------------------------
// Session requests

TEST_F(Routing, RequestListensOnlyWhenTheContactCannotBeReached) {
    registerNetPlugin("whiteboard");
    struct Case {
        const char *name;
        uint32_t ip, realIp;
        bool listens;
    };
    // Only the last case, whose real address sits behind a translator other than ours, makes the
    // requester listen.
    const Case cases[] = {
        {"not translated", kLoopback3, kLoopback3, false},
        {"behind our own address", kLoopback1, kLoopback3, false},
        {"behind another translator", kElsewhere, kBehindIt, true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Logging out closes sessions from the previous case; the status is then set by hand,
        // because this link never goes online again through the server.
        link.logout();
        link.myInfo.status = STATUS_ONLINE;
        link.contacts.clear();
        // No peer can listen on kBehindIt, so the kBehindIt case binds the peer to kLoopback3; in
        // that case it receives nothing anyway.
        FakePeer peer(each.realIp == kBehindIt ? kLoopback3 : each.realIp);
        const ZynContact &contact = *addContact(link, bob, each.ip, peer.port(), each.realIp);
        link.sendPluginRequest("whiteboard", contact, "draw with me");
        // A listener is a session kept under an empty QID.
        TcpSession *listening = link.findSession("whiteboard", QID());
        EXPECT_EQ(listening != nullptr, each.listens);
        if (!each.listens) {
            // A direct request carries the plug-in name, the request text and port 0 because
            // nobody listens.
            EXPECT_EQ(nextDirectText(peer), textForm({"whiteboard", "draw with me", "0"}));
            continue;
        }
        // When listening, the request goes through the server.
        EXPECT_EQ(lastServerCommand(), UDP_SEND_MSG);
        // A second request keeps the listener and its port.
        const uint16_t port = link.getListenPort("whiteboard");
        EXPECT_NE(port, 0);
        link.sendPluginRequest("whiteboard", contact, "again");
        EXPECT_EQ(link.findSession("whiteboard", QID()), listening);
        EXPECT_EQ(link.getListenPort("whiteboard"), port);
    }
}

TEST_F(Routing, AcceptanceConnectsToAListeningRequesterOrListensItself) {
    registerNetPlugin("whiteboard");
    FakePeer messages(kLoopback3);
    FakePeer requester(kLoopback3);
    const ZynContact &contact = *addContact(link, bob, kLoopback3, messages.port(), kLoopback3);

    // An unregistered plug-in name produces neither a connection nor a reply.
    link.acceptPluginRequest("unknown", contact, requester.port());
    EXPECT_TRUE(link.sessions.empty()) << "no answer for a plug-in we lack";

    link.acceptPluginRequest("whiteboard", contact, requester.port());
    ASSERT_TRUE(requester.accepted());
    // A nonzero requester port makes the link connect there and send the acceptor's hello, then
    // report port 0 over the message session.
    EXPECT_EQ(PeerPacket(requester.readFrame()).body, u8(0)) << "the acceptor's hello";
    EXPECT_EQ(nextDirectText(messages), textForm({"whiteboard", "0"}));

    // With port 0 the acceptor listens itself and sends its own listening port in the reply.
    link.acceptPluginRequest("whiteboard", contact, 0);
    const uint16_t listening = link.getListenPort("whiteboard");
    EXPECT_NE(listening, 0);
    EXPECT_EQ(nextDirectText(messages), textForm({"whiteboard", std::to_string(listening)}));
}

}  // namespace

/*
 * Tests peer-to-peer TCP sessions of a ZynLink end to end, against fake peers on loopback
 * addresses, moving the link's event loop with pumpUntil and pumpFor. The PeerSessions fixture
 * brings the link online with a known number, face and public address. Its helpers route sessions
 * through a SOCKS5 proxy, open a session to a stored contact with a Recorder as listener, and
 * check whether the link still lists a session. The tests cover which address a session connects
 * to, the SOCKS5 dialogue, the outgoing hello, queueing and framing, sessions accepted on the
 * link's listening ports and their hello rules, and plug-in sessions driven through the C callback
 * tables. EstablishedSession, AcceptedSession and PluginSessions derive from the fixture so that
 * each test starts from an established outgoing session, a listening port, or a registered
 * plug-in.
 */
#include "core/tcp_session.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/msg_session.h"
#include "core/plugin.h"
#include "core/records.h"
#include "core/socket_layer.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_peer.h"
#include "tests/support/peer_link.h"

namespace {

using namespace peer_bytes;

constexpr uint32_t kLoopback1 = 0x7F000001;  // our public address in these tests
constexpr uint32_t kLoopback2 = 0x7F000002;
constexpr uint32_t kLoopback3 = 0x7F000003;
constexpr uint32_t kOwnUin = 1001;
constexpr uint8_t kOwnFace = 7;

// Each int becomes exactly one char, so a value such as 0xFF or 0xC0 ends up as that single raw
// byte in the string.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int value : values) out += static_cast<char>(value);
    return out;
}

// Keeps what the session hands over; it lives on the test's stack.
struct Recorder final : TcpSessionListener {
    void onSend() override { events.push_back("send"); }
    void onClose(bool byPeer) override { events.push_back(byPeer ? "close peer" : "close link"); }
    // Copies getLength bytes from getData into a string and parses it as a PeerPacket. Tests can
    // then compare cmd, uin, face and body after the session's packet object is gone.
    bool onPacketReceived(TcpInPacket &packet) override {
        packets.emplace_back(
            std::string(reinterpret_cast<const char *>(packet.getData()), packet.getLength()));
        return true;
    }
    std::vector<std::string> events;
    std::vector<PeerPacket> packets;
};

// The body is one byte, 1 when the caller calls itself the sender and 0 otherwise, followed by the
// domain as text only when one is given. For example, hello(2002, true) yields a framed TCP_HELLO
// from 2002 whose body is u8(1).
std::string hello(uint32_t uin, bool isSender, const std::string &domain = {}) {
    std::string body = u8(isSender ? 1 : 0);
    if (!domain.empty()) body += text(domain);
    return frame(packet(TCP_HELLO, uin, body));
}

class PeerSessions : public ::testing::Test {
protected:
    void SetUp() override {
        // Going online at kLoopback1 makes that the address the connect rule treats as our own
        // public one. The face is set so that tests can check the hello carries it.
        goOnline(link, kOwnUin, kLoopback1);
        link.myInfo.face = kOwnFace;
    }
    void TearDown() override { goOffline(link); }

    // An empty user makes the session offer only the no-authentication method, and a non-empty one
    // makes it offer user name and password, as SocksDialogueWithAndWithoutUserName expects.
    void useSocks(uint16_t port, const std::string &user = {}, const std::string &passwd = {}) {
        link.options.flags |= OPT_USE_PROXY;
        link.options.proxyType = PROXY_SOCKS5;
        link.options.proxies[PROXY_SOCKS5].port = port;
        link.options.proxies[PROXY_SOCKS5].user = user;
        link.options.proxies[PROXY_SOCKS5].passwd = passwd;
    }
    // A session with a listener of the test's, connecting to the contact's address.
    TcpSession *open(const QID &qid, Recorder &recorder) {
        // The listener is set before connect so that events of this connection reach the Recorder.
        // The contact is looked up without a null check, so every caller adds the contact first.
        TcpSession *session = link.createSession("chat", qid);
        session->setListener(&recorder);
        const ZynContact *contact = link.findContact(qid);
        session->connect(contact->ip, contact->port, true);
        return session;
    }
    bool alive(TcpSession *session) const {
        // The tests use this to see whether the link has dropped a session, because closing
        // through the link, destroy, and the peer's hang-up all remove it from this list.
        for (TcpSession *each : link.sessions) {
            if (each == session) return true;
        }
        return false;
    }

    // Listeners outlive the link, which closes every session when it goes.
    Recorder &newRecorder() { return recorders.emplace_back(); }

    // A deque keeps the references returned by newRecorder valid as more recorders are added.
    // Because it is declared before link, it is destroyed after link.
    std::deque<Recorder> recorders;
    FakeLinkUi ui;
    // Members are built in declaration order, so ui already exists when link takes it.
    ZynLink link{ui};
    const QID bob{2002};
};

// ---------------------------------------------------------------------------------
// Where a session connects to

TEST_F(PeerSessions, ConnectRuleChoosesTheLanAddressTheReportedOneTheProxyOrNothing) {
    struct Case {
        const char *name;
        uint32_t ip;        // the peer's address as the server saw it
        uint32_t realIp;    // its own LAN address
        int proxy;          // -1 none, else the proxy type
        uint32_t expectAt;  // where the connection arrives, 0: connect fails at once
        bool viaSocks;
    };
    // Traced: in the first case the server saw kLoopback1, our own public address, so the session
    // goes to the LAN address kLoopback2. In the sixth case the address is not translated but
    // SOCKS5 is on, so the connection arrives at kLoopback1, at the proxy port set to the
    // target's.
    const Case cases[] = {
        {"behind our own address: its LAN address", kLoopback1, kLoopback2, -1, kLoopback2, false},
        {"behind our address, with a proxy: still the LAN address", kLoopback1, kLoopback2,
         PROXY_SOCKS5, kLoopback2, false},
        {"behind our address without a LAN address: nothing", kLoopback1, 0, -1, 0, false},
        {"not translated: its address", kLoopback3, kLoopback3, -1, kLoopback3, false},
        {"behind another translator: nothing", kLoopback3, 0xC0A80005, -1, 0, false},
        {"SOCKS5: our public address at the proxy's port", kLoopback3, kLoopback3, PROXY_SOCKS5,
         kLoopback1, true},
        {"HTTP proxy: nothing", kLoopback3, kLoopback3, PROXY_HTTP, 0, false},
        {"a stored proxy type of no known kind: SOCKS5, as for the server", kLoopback3, kLoopback3,
         7, kLoopback1, true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // When no connection is expected, the target still listens on kLoopback1, so it has a port
        // that the proxy settings can point to.
        FakePeer target(each.expectAt ? each.expectAt : kLoopback1);
        link.contacts.clear();
        // Contacts and proxy flags are reset on each pass, so no case inherits the previous one's
        // contact or proxy choice.
        link.options.flags = 0;
        if (each.proxy >= 0) {
            link.options.flags = OPT_USE_PROXY;
            link.options.proxyType = static_cast<uint8_t>(each.proxy);
            // Both proxy ports point at the target, so a connection lands there whichever kind the
            // session picks. The case with type 7 shows that it picks SOCKS5.
            link.options.proxies[PROXY_SOCKS5].port = target.port();
            link.options.proxies[PROXY_HTTP].port = target.port();
        }
        // The peer's port is the target's, except through the proxy, which has its own.
        const uint16_t peerPort = each.viaSocks ? 4000 : target.port();
        addContact(link, bob, each.ip, peerPort, each.realIp);
        TcpSession *session = link.createSession("chat", bob);
        // A false return means no route was found. The session is then already closed and holds no
        // socket, which the next branch checks.
        const bool started = session->connect(each.ip, peerPort, true);
        EXPECT_EQ(started, each.expectAt != 0);
        EXPECT_EQ(session->viaSocks(), each.viaSocks);
        if (!started) {
            EXPECT_EQ(session->state(), TcpSession::SESSION_CLOSED);
            EXPECT_EQ(session->getSocket(), -1);
        } else {
            EXPECT_TRUE(target.accepted());
            // Directly the hello; through the proxy its greeting.
            const std::string first = target.read(3);
            if (each.viaSocks)
                EXPECT_EQ(first, bytes({5, 1, 0}));
            else
                EXPECT_EQ(first, bytes({0, 14, 0}));
        }
        session->close();
    }
}

TEST_F(PeerSessions, SessionWithoutAPeerGoesWhereThePluginSays) {
    FakePeer target(kLoopback3);
    Recorder &recorder = newRecorder();
    // With no contact to look up, the session connects straight to the given address and port. It
    // counts as the sender, and its remote QID stays the empty QID().
    TcpSessionBase *session = link.createTcpSession(&recorder, kLoopback3, target.port());
    ASSERT_TRUE(target.accepted());
    EXPECT_EQ(PeerPacket(target.readFrame()).cmd, TCP_HELLO);
    EXPECT_TRUE(session->isSender());
    EXPECT_EQ(session->getRemoteQID(), QID());
}

TEST_F(PeerSessions, RefusedConnectionLeavesTheSessionClosedAndListed) {
    uint16_t port;
    {
        // The FakePeer goes out of scope at the brace, and the test relies on the port it leaves
        // behind refusing connections.
        FakePeer gone(kLoopback3);
        port = gone.port();
    }
    addContact(link, bob, kLoopback3, port, kLoopback3);
    Recorder &recorder = newRecorder();
    TcpSession *session = open(bob, recorder);
    // The refusal arrives through the event loop, not from connect itself, so the test pumps until
    // the state changes.
    ASSERT_TRUE(pumpUntil([&] { return session->state() == TcpSession::SESSION_CLOSED; }));
    // Pumping a little longer shows that nothing later removes the session from the list or tells
    // its listener.
    pumpFor(50);
    EXPECT_TRUE(alive(session));
    EXPECT_EQ(session->getSocket(), -1) << "its descriptor went with the failure";
    EXPECT_TRUE(recorder.events.empty());
}

// ---------------------------------------------------------------------------------
// SOCKS5

TEST_F(PeerSessions, SocksDialogueWithAndWithoutUserName) {
    struct Case {
        const char *name;
        std::string user, passwd;
        std::string greeting, methodReply, authRequest;
    };
    // With credentials the greeting offers method 2 and the proxy picks it. The session then sends
    // subnegotiation version 1 with each field prefixed by its length, 5 for "carol" and 6 for
    // "s3cret".
    const Case cases[] = {
        {"no user name", "", "", bytes({5, 1, 0}), bytes({5, 0}), ""},
        {"user name and password", "carol", "s3cret", bytes({5, 1, 2}), bytes({5, 2}),
         bytes({1, 5}) + "carol" + bytes({6}) + "s3cret"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        FakePeer proxy(kLoopback1);
        link.contacts.clear();
        useSocks(proxy.port(), each.user, each.passwd);
        addContact(link, bob, kLoopback3, 0x1234, kLoopback3);
        Recorder &recorder = newRecorder();
        TcpSession *session = open(bob, recorder);
        EXPECT_EQ(proxy.read(3), each.greeting);
        EXPECT_EQ(session->state(), TcpSession::SESSION_SOCKS_METHOD);
        proxy.write(each.methodReply);
        if (!each.authRequest.empty()) {
            EXPECT_EQ(proxy.read(each.authRequest.size()), each.authRequest);
            EXPECT_EQ(session->state(), TcpSession::SESSION_SOCKS_AUTH);
            proxy.write(bytes({1, 0}));
        }
        EXPECT_EQ(proxy.read(10), bytes({5, 1, 0, 1, 127, 0, 0, 3, 0x12, 0x34}));
        EXPECT_EQ(session->state(), TcpSession::SESSION_SOCKS_CONNECT);
        // Once the proxy reports success, the session is established, and its first frame to the
        // proxy is the hello with our number, our face and the sender byte 1.
        proxy.write(bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x30, 0x39}));
        const PeerPacket first(proxy.readFrame());
        EXPECT_EQ(first.cmd, TCP_HELLO);
        EXPECT_EQ(first.uin, kOwnUin);
        EXPECT_EQ(first.face, kOwnFace);
        EXPECT_EQ(first.body, u8(1));
        EXPECT_EQ(session->state(), TcpSession::SESSION_ESTABLISHED);
        session->close();
    }
}

TEST_F(PeerSessions, SocksRefusalOrMalformedReplyStopsTheSessionWhereItIs) {
    struct Case {
        const char *name;
        std::string user;
        std::vector<std::string> replies;  // the last one does not match
        TcpSession::State stuckIn;
    };
    // Each list of replies matches every step before the last one. The session must stay in the
    // state where the bad reply arrived, still holding its queued message and sending nothing
    // more.
    const Case cases[] = {
        {"no acceptable method", "", {bytes({5, 0xFF})}, TcpSession::SESSION_SOCKS_METHOD},
        {"method reply too long", "", {bytes({5, 0, 0})}, TcpSession::SESSION_SOCKS_METHOD},
        {"wrong version", "", {bytes({4, 0})}, TcpSession::SESSION_SOCKS_METHOD},
        {"password refused",
         "carol",
         {bytes({5, 2}), bytes({1, 1})},
         TcpSession::SESSION_SOCKS_AUTH},
        {"connect refused",
         "",
         {bytes({5, 0}), bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})},
         TcpSession::SESSION_SOCKS_CONNECT},
        {"connect reply short",
         "",
         {bytes({5, 0}), bytes({5, 0, 0, 1})},
         TcpSession::SESSION_SOCKS_CONNECT},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        FakePeer proxy(kLoopback1);
        link.contacts.clear();
        useSocks(proxy.port(), each.user, "pw");
        addContact(link, bob, kLoopback3, 4000, kLoopback3);
        Recorder &recorder = newRecorder();
        TcpSession *session = open(bob, recorder);
        MsgSession direct(session);
        // Sent before the proxy answers anything, this message can only wait in the session's
        // queue.
        direct.sendMessage(MSG_TEXT, "waits");
        proxy.read(3);
        for (const std::string &reply : each.replies) {
            proxy.write(reply);
            // Either request that follows a good reply is 10 bytes long. The authentication
            // request for "carol" and "pw" is 1 + 1 + 5 + 1 + 2, and the connect request is 10, so
            // one read size fits both.
            if (&reply != &each.replies.back()) proxy.read(10);
        }
        EXPECT_TRUE(proxy.silent());
        EXPECT_EQ(session->state(), each.stuckIn);
        EXPECT_EQ(session->pendingCount(), 1u);
        // destroy ends the session without a close event to the listener, as
        // LinkClosingTellsTheListenerAndDestroyDoesNot shows.
        session->destroy();
    }
}

TEST_F(PeerSessions, SocksCredentialsTooLongForTheirLengthByteGiveNoSession) {
    // A 256-character user name cannot be stated in one length byte, whose largest value is 255.
    // connect therefore fails at once, and nothing needs to listen on 1080.
    useSocks(1080, std::string(256, 'u'), "pw");
    addContact(link, bob, kLoopback3, 4000, kLoopback3);
    TcpSession *session = link.createSession("chat", bob);
    EXPECT_FALSE(session->connect(kLoopback3, 4000, true));
}

// ---------------------------------------------------------------------------------
// Hello, queue and frames of an outgoing session

TEST_F(PeerSessions, HelloCarriesTheOwnDomainOnlyToAPeerOfAnotherServer) {
    link.myInfo.qid = QID(kOwnUin, "home.example");
    const QID remote{2002, "far.example"};
    // bob has no domain, while remote belongs to another server. Only the hello to remote may
    // carry "home.example" after the sender byte.
    for (const QID &qid : {bob, remote}) {
        SCOPED_TRACE(qid.toString());
        FakePeer target(kLoopback3);
        addContact(link, qid, kLoopback3, target.port(), kLoopback3);
        Recorder &recorder = newRecorder();
        TcpSession *session = open(qid, recorder);
        const PeerPacket first(target.readFrame());
        EXPECT_EQ(first.cmd, TCP_HELLO);
        EXPECT_EQ(first.body, qid.domain.empty() ? u8(1) : u8(1) + text("home.example"));
        session->close();
    }
}

TEST_F(PeerSessions, PacketsQueuedBeforeEstablishmentFollowTheHelloInOrder) {
    FakePeer proxy(kLoopback1);
    useSocks(proxy.port());
    addContact(link, bob, kLoopback3, 4000, kLoopback3);
    Recorder &recorder = newRecorder();
    TcpSession *session = open(bob, recorder);
    for (const char *body : {"one", "two", "three"}) {
        // Through the proxy, the session is not yet established here, so each packet goes to the
        // queue.
        auto packet = session->createPacket(0x2000);
        packet->writeString(body);
        EXPECT_TRUE(session->sendPacket(packet));
        // sendPacket takes the packet on success and leaves the caller's pointer null.
        EXPECT_EQ(packet, nullptr);
    }
    EXPECT_EQ(session->pendingCount(), 3u);
    proxy.read(3);
    proxy.write(bytes({5, 0}));
    proxy.read(10);
    EXPECT_TRUE(proxy.silent()) << "nothing goes out before the proxy has connected";
    // The success reply may give an all-zero bound address. The session then sends the hello first
    // and the queued packets after it, in the order they were sent.
    proxy.write(bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PeerPacket(proxy.readFrame()).cmd, TCP_HELLO);
    for (const char *body : {"one", "two", "three"}) {
        const PeerPacket next(proxy.readFrame());
        EXPECT_EQ(next.cmd, 0x2000);
        EXPECT_EQ(next.body, text(body));
    }
    EXPECT_EQ(session->pendingCount(), 0u);
}

TEST_F(PeerSessions, QueueOfASessionThatNeverComesUpIsBounded) {
    // Because the proxy never answers, the session stays before establishment, and every packet
    // taken goes to the queue.
    FakePeer proxy(kLoopback1);  // never answers the greeting
    useSocks(proxy.port());
    addContact(link, bob, kLoopback3, 4000, kLoopback3);
    Recorder &recorder = newRecorder();
    TcpSession *session = open(bob, recorder);
    const std::string body(4000, 'q');
    size_t taken = 0;
    std::unique_ptr<TcpOutPacket> refused;
    // The cap of 1000 only stops the loop if the queue never refuses.
    while (taken < 1000) {
        auto packet = session->createPacket(0x2000);
        packet->writeData(body.data(), body.size());
        if (!session->sendPacket(packet)) {
            refused = std::move(packet);
            break;
        }
        ++taken;
    }
    ASSERT_NE(refused, nullptr) << "the queue took everything";
    // Every packet has the same length, so the queue takes as many as fit wholly within
    // kMaxPendingBytes. If the bound were ten and a half packets long, ten would be taken and the
    // eleventh refused.
    EXPECT_EQ(taken, TcpSession::kMaxPendingBytes / refused->getLength());
    EXPECT_EQ(session->pendingCount(), taken);
    session->clearPending();
    // A refused packet stays with the caller, so the same packet can be sent again once
    // clearPending has emptied the queue.
    EXPECT_TRUE(session->sendPacket(refused));
    EXPECT_EQ(refused, nullptr);
}

class EstablishedSession : public PeerSessions {
protected:
    // peer and recorder are initialized when the fixture object is built, before SetUp runs.
    // recorder can call newRecorder because the base class's deque already exists.
    void SetUp() override {
        PeerSessions::SetUp();
        addContact(link, bob, kLoopback3, peer.port(), kLoopback3);
        session = open(bob, recorder);
        // The connection is direct, so the hello is the first frame, and the session is
        // established without any proxy steps.
        ASSERT_EQ(PeerPacket(peer.readFrame()).cmd, TCP_HELLO);
        ASSERT_EQ(session->state(), TcpSession::SESSION_ESTABLISHED);
    }
    // Pumps until the listener got count packets.
    bool received(size_t count) {
        return pumpUntil([&] { return recorder.packets.size() >= count; });
    }

    FakePeer peer{kLoopback3};
    Recorder &recorder = newRecorder();
    TcpSession *session = nullptr;
};

TEST_F(EstablishedSession, TwoFramesInOneReadAreBothDelivered) {
    // One write holds both frames, so a single read must yield two packets, handed over in order.
    peer.write(frame(packet(0x2001, bob.uin, text("a"))) + frame(packet(0x2002, bob.uin)));
    ASSERT_TRUE(received(2));
    EXPECT_EQ(recorder.packets[0].cmd, 0x2001);
    EXPECT_EQ(recorder.packets[0].body, text("a"));
    EXPECT_EQ(recorder.packets[1].cmd, 0x2002);
}

TEST_F(EstablishedSession, FrameSplitOverTwoReadsIsDeliveredOnceComplete) {
    const std::string whole = frame(packet(0x2001, bob.uin, text("split")));
    // The frame is cut after byte 1 and after byte 10, so no read holds it whole, and nothing may
    // be delivered until the last part arrives.
    peer.write(whole.substr(0, 1));
    pumpFor(30);
    peer.write(whole.substr(1, 9));
    pumpFor(30);
    EXPECT_TRUE(recorder.packets.empty());
    peer.write(whole.substr(10));
    ASSERT_TRUE(received(1));
    EXPECT_EQ(recorder.packets[0].body, text("split"));
}

TEST_F(EstablishedSession, FrameShorterThanAHeaderIsSkippedAndTheNextDelivered) {
    // A five-byte payload is too short for a packet header. It is dropped without any answer or
    // close, and the frame after it still arrives.
    peer.write(frame("12345") + frame(packet(0x2003, bob.uin)));
    ASSERT_TRUE(received(1));
    EXPECT_EQ(recorder.packets[0].cmd, 0x2003);
    EXPECT_TRUE(peer.silent());
    EXPECT_EQ(recorder.packets.size(), 1u);
}

TEST_F(EstablishedSession, PacketsFromAnotherNumberAreDroppedAndTheFaceFollowsThePeer) {
    // The fourth argument of packet is the face. The packet from 3003 is not bob's and is dropped,
    // while the one from bob carries face 42 into bob's stored contact.
    peer.write(frame(packet(0x2001, 3003, {}, 1)) + frame(packet(0x2002, bob.uin, {}, 42)));
    ASSERT_TRUE(received(1));
    EXPECT_EQ(recorder.packets[0].cmd, 0x2002);
    EXPECT_EQ(link.findContact(bob)->face, 42);
}

TEST_F(EstablishedSession, FrameThatCanNeverFitEndsTheSession) {
    // A frame declaring 4095 bytes of payload is expected to be one the session cannot hold. The
    // session ends as if the peer had closed it, and its socket is closed.
    peer.write(u16(4095) + std::string(4095, 'x'));
    ASSERT_TRUE(pumpUntil([&] { return !alive(session); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"close peer"});
    EXPECT_TRUE(peer.closedByOtherSide());
}

TEST_F(EstablishedSession, PeerClosingEndsTheSessionAndTellsTheListener) {
    peer.hangUp();
    ASSERT_TRUE(pumpUntil([&] { return !alive(session); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"close peer"});
}

TEST_F(EstablishedSession, LinkClosingTellsTheListenerAndDestroyDoesNot) {
    // Closing through the link reports "close link", with byPeer false, and closes the socket to
    // the peer.
    link.closeSessions(bob);
    EXPECT_FALSE(alive(session));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"close link"});
    EXPECT_TRUE(peer.closedByOtherSide());

    FakePeer second(kLoopback3);
    // The same contact is pointed at a new listener, so the second session goes to a fresh peer.
    link.findContact(bob)->port = second.port();
    Recorder &other = newRecorder();
    TcpSession *again = open(bob, other);
    ASSERT_TRUE(second.accepted());
    again->destroy();
    EXPECT_FALSE(alive(again));
    EXPECT_TRUE(other.events.empty());
    EXPECT_TRUE(second.closedByOtherSide());
}

TEST_F(EstablishedSession, FullSendBufferRefusesWithoutTearingFramesAndDrainsLater) {
    // Fill the kernel's buffers and then the session's own, with numbered frames.
    uint32_t sent = 0;
    std::unique_ptr<TcpOutPacket> refused;
    // Frames are sent until one is refused, first filling the kernel's buffers and then the
    // session's own unsent bytes. The cap of 100000 only guards against a send side that never
    // fills.
    while (sent < 100000) {
        auto packet = session->createPacket(0x2004);
        packet->writeU32(sent);
        packet->writeData(std::string(1000, 'p').data(), 1000);
        if (!session->sendPacket(packet)) {
            refused = std::move(packet);
            break;
        }
        ++sent;
    }
    ASSERT_NE(refused, nullptr) << "the send side never filled up";
    EXPECT_GT(session->unsentBytes(), 0u);
    // The refusal must come while the session still holds unsent bytes, never more than
    // kBufferSize of them. A packet that does not fit is refused whole rather than split.
    EXPECT_LE(session->unsentBytes(), TcpSession::kBufferSize);
    // Turning write events on lets the loop drain the unsent bytes as the peer reads.
    session->enableWrite();

    // Every frame that was taken arrives whole and in order; the refused one never.
    for (uint32_t expected = 0; expected < sent; ++expected) {
        const PeerPacket next(peer.readFrame());
        ASSERT_EQ(next.cmd, 0x2004) << "frame " << expected;
        ASSERT_EQ(next.body.substr(0, 4), u32(expected));
        // Each body is the 4-byte counter followed by 1000 bytes, giving 1004, so a torn or merged
        // frame fails here.
        ASSERT_EQ(next.body.size(), 1004u);
    }
    ASSERT_TRUE(pumpUntil([&] { return session->unsentBytes() == 0; }));
    ASSERT_TRUE(pumpUntil([&] { return !recorder.events.empty(); }));
    // Once everything is drained, the listener's first event is onSend.
    EXPECT_EQ(recorder.events.front(), "send");
    EXPECT_TRUE(peer.silent());
}

// ---------------------------------------------------------------------------------
// Accepted sessions

class AcceptedSession : public PeerSessions {
protected:
    void SetUp() override {
        PeerSessions::SetUp();
        // Asking for a port by name opens a listener. A result of 0 would leave nothing to call.
        port = link.getListenPort("message");
        ASSERT_NE(port, 0);
    }
    // A caller from the address from; pumps until the link accepted it.
    std::unique_ptr<FakePeer> call(uint32_t from = kLoopback3) {
        const TcpSession *before = last();
        // The fake caller dials our public address kLoopback1 from the given address. The link
        // shows it has accepted the call by appending a new session at the back of its list.
        auto caller = FakePeer::dial(from, kLoopback1, port);
        EXPECT_TRUE(pumpUntil([&] { return last() != before; }));
        return caller;
    }
    // This assumes the list is not empty, which holds once a listener exists, because listeners
    // are listed as sessions.
    TcpSession *last() const { return link.sessions.back(); }

    uint16_t port = 0;
};

TEST_F(AcceptedSession, ListenerKeepsOnePortPerNameUntilLogout) {
    EXPECT_EQ(link.getListenPort("message"), port);
    const uint16_t other = link.getListenPort("whiteboard");
    EXPECT_NE(other, 0);
    EXPECT_NE(other, port);
    EXPECT_EQ(link.getListenPort("whiteboard"), other);
    // The two listeners are the only sessions, so they are counted in link.sessions.
    EXPECT_EQ(link.sessions.size(), 2u);
    link.closeAllSessions();
    EXPECT_EQ(link.sessions.size(), 2u) << "listeners stay while online";
    link.logout();
    EXPECT_TRUE(link.sessions.empty());
}

TEST_F(AcceptedSession, PacketsBeforeTheHelloAreIgnoredAndTheHelloNamesThePeer) {
    // bob's reported address is kLoopback3 and the caller dials from there, so its hello naming
    // bob is believed.
    addContact(link, bob, kLoopback3, 4000, 0xC0A80002);
    auto caller = call(kLoopback3);
    TcpSession *session = last();
    EXPECT_EQ(session->state(), TcpSession::SESSION_ACCEPTED);
    // A message that arrives before any hello gets no answer and never reaches the UI.
    caller->write(frame(
        packet(TCP_MSG, bob.uin, u32(0xFFFFFFFE) + u8(MSG_TEXT) + u32(0) + text("too early"))));
    EXPECT_TRUE(caller->silent());
    EXPECT_TRUE(ui.messages.empty());

    caller->write(hello(bob.uin, true));
    ASSERT_TRUE(pumpUntil([&] { return session->state() == TcpSession::SESSION_ESTABLISHED; }));
    EXPECT_EQ(session->remoteQID(), bob);
    // The caller's hello says it is the sender, so the accepting session is not.
    EXPECT_FALSE(session->isSender());
    EXPECT_TRUE(caller->silent()) << "the accepting side answers nothing to the hello";

    // A second hello changes nothing.
    caller->write(hello(3003, false, "elsewhere"));
    pumpFor(50);
    EXPECT_EQ(session->remoteQID(), bob);
    EXPECT_EQ(session->state(), TcpSession::SESSION_ESTABLISHED);
    EXPECT_FALSE(session->isSender());
}

TEST_F(AcceptedSession, CallerThatSaysNoHelloInTimeIsDropped) {
    // The hello wait is shortened to one second, and the check below waits up to three seconds for
    // the silent caller to be closed.
    link.helloTimeoutMs = 1000;
    auto silent = call();
    TcpSession *waiting = last();
    auto talker = call();
    TcpSession *greeted = last();
    talker->write(hello(4004, true));
    ASSERT_TRUE(pumpUntil([&] { return greeted->state() == TcpSession::SESSION_ESTABLISHED; }));
    // Only the caller that never sent a hello is dropped, and the greeted session outlives the
    // timeout.
    EXPECT_TRUE(silent->closedByOtherSide(3000));
    EXPECT_FALSE(alive(waiting));
    pumpFor(200);
    EXPECT_TRUE(alive(greeted));
    EXPECT_FALSE(talker->closedByOtherSide(0));
}

TEST_F(AcceptedSession, CallersWaitingForTheirHelloAreBoundedAndTheLongestWaitingGoes) {
    std::vector<std::unique_ptr<FakePeer>> callers;
    // call() waits for each new session, so the callers arrive one at a time, and the three oldest
    // are closed as the limit is passed.
    for (size_t i = 0; i < ZynLink::kMaxWaitingCallers + 3; ++i) callers.push_back(call());
    size_t waiting = 0;
    for (TcpSession *session : link.sessions)
        waiting += session->state() == TcpSession::SESSION_ACCEPTED;
    EXPECT_EQ(waiting, ZynLink::kMaxWaitingCallers);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(callers[i]->closedByOtherSide()) << i;
    // The newest still gets in.
    TcpSession *newest = last();
    callers.back()->write(hello(4004, true));
    EXPECT_TRUE(pumpUntil([&] { return newest->state() == TcpSession::SESSION_ESTABLISHED; }));
}

TEST_F(AcceptedSession, HelloWithADomainNamesAPeerOfAnotherServer) {
    auto caller = call();
    TcpSession *session = last();
    // The hello byte is 0 here, so the accepting side counts itself as the sender, and the domain
    // becomes part of the remote QID.
    caller->write(hello(4004, false, "far.example"));
    ASSERT_TRUE(pumpUntil([&] { return session->state() == TcpSession::SESSION_ESTABLISHED; }));
    EXPECT_EQ(session->remoteQID(), QID(4004, "far.example"));
    EXPECT_TRUE(session->isSender());
}

TEST_F(AcceptedSession, HelloNamingAContactIsBelievedOnlyFromThatContactsAddresses) {
    struct Case {
        const char *name;
        uint32_t from;
        uint32_t helloUin;
        bool kept;
    };
    // bob's reported address is kLoopback2 and his LAN address is kLoopback3. A hello naming bob
    // counts only when it comes from one of these two.
    addContact(link, bob, kLoopback2, 4000, kLoopback3);
    // The number 5005 is no contact, so it is accepted from any address. A hello naming number 0
    // closes the caller even from bob's LAN address.
    const Case cases[] = {
        {"from its reported address", kLoopback2, bob.uin, true},
        {"from its LAN address", kLoopback3, bob.uin, true},
        {"from elsewhere", 0x7F000009, bob.uin, false},
        {"a stranger from anywhere", 0x7F000009, 5005, true},
        {"nobody", kLoopback3, 0, false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        auto caller = call(each.from);
        TcpSession *session = last();
        caller->write(hello(each.helloUin, true));
        if (each.kept) {
            ASSERT_TRUE(
                pumpUntil([&] { return session->state() == TcpSession::SESSION_ESTABLISHED; }));
            EXPECT_EQ(session->remoteQID().uin, each.helloUin);
            session->close();
        } else {
            EXPECT_TRUE(caller->closedByOtherSide());
            EXPECT_FALSE(alive(session));
        }
    }
}

// ---------------------------------------------------------------------------------
// Sessions of service plug-ins, through the plug-in interface

// What a plug-in library would keep for one session, with its C entry points.
struct PluginSide {
    // The C entry point receives only the session, so it finds its state through the static
    // current, which must be set before any session is created. The listener table pairs this
    // object with the three static callbacks.
    static TalvoSessionListener *create(TalvoSession *session) {
        PluginSide &side = *current;
        side.session = session;
        side.listener = {&side, &PluginSide::onSend, &PluginSide::onClose, &PluginSide::onPacket};
        return &side.listener;
    }
    static void onSend(void *self) { static_cast<PluginSide *>(self)->events.push_back("send"); }
    static void onClose(void *self, int byPeer) {
        static_cast<PluginSide *>(self)->events.push_back("close " + std::to_string(byPeer));
    }
    // Each packet is written down as its command in decimal, the sender's number and the raw body,
    // and the callback returns 1.
    static int onPacket(void *self, const TalvoPacket *packet) {
        auto &side = *static_cast<PluginSide *>(self);
        side.events.push_back(
            "packet " + std::to_string(packet->command) + " " + std::to_string(packet->senderUin) +
            " " + std::string(reinterpret_cast<const char *>(packet->body), packet->bodySize));
        return 1;
    }

    static PluginSide *current;
    TalvoSession *session = nullptr;
    TalvoSessionListener listener = {};
    std::vector<std::string> events;
};
PluginSide *PluginSide::current = nullptr;

class PluginSessions : public AcceptedSession {
protected:
    void SetUp() override {
        AcceptedSession::SetUp();
        // current must point at side before the plug-in can create a session. The plug-in is
        // registered under the same name as the listening port used below.
        PluginSide::current = &side;
        auto *plugin = new NetPlugin;
        plugin->name = "whiteboard";
        plugin->createSession = &PluginSide::create;
        registerPlugin(plugin);
    }
    void TearDown() override {
        // The base class goes offline first, which may still call into side, and only then are the
        // plug-ins cleared.
        AcceptedSession::TearDown();
        clearPlugins();
    }
    PluginSide side;
};

TEST_F(PluginSessions, AcceptedSessionGetsThePluginsListenerOnceTheHelloNamesThePeer) {
    // Calls now go to the whiteboard listener, so accepted sessions belong to the plug-in.
    port = link.getListenPort("whiteboard");
    auto caller = call();
    caller->write(frame(packet(0x3000, bob.uin, "early")));
    pumpFor(30);
    // Before a hello names the peer, the plug-in is not asked for a listener, and the early packet
    // is lost.
    EXPECT_EQ(side.session, nullptr);
    caller->write(hello(bob.uin, true) + frame(packet(0x3000, bob.uin, "abc")));
    ASSERT_TRUE(pumpUntil([&] { return side.events.size() >= 2; }));
    const TalvoSessionCalls &calls = *side.session->calls;
    EXPECT_EQ(calls.getRemoteQid(side.session).uin, bob.uin);
    EXPECT_EQ(calls.isSender(side.session), 0);
    // The hello itself is the first packet handed over, with command 1 and its one-byte body.
    // 12288 is 0x3000 in decimal.
    EXPECT_EQ(side.events,
              (std::vector<std::string>{"packet 1 2002 " + u8(1), "packet 12288 2002 abc"}));

    const unsigned char reply[] = {'o', 'k'};
    // A return of 1 means the packet was accepted. It goes out as a frame with our own number as
    // sender.
    EXPECT_EQ(calls.sendPacket(side.session, 0x3001, reply, sizeof reply), 1);
    const PeerPacket answer(caller->readFrame());
    EXPECT_EQ(answer.cmd, 0x3001);
    EXPECT_EQ(answer.uin, kOwnUin);
    EXPECT_EQ(answer.body, "ok");

    caller->hangUp();
    ASSERT_TRUE(pumpUntil([&] { return side.events.size() == 3; }));
    // The peer hung up, so onClose receives byPeer as 1.
    EXPECT_EQ(side.events.back(), "close 1");
}

TEST_F(PluginSessions, PluginMakesItsOwnSessionThroughTheLink) {
    FakePeer target(kLoopback3);
    TalvoLink *view = pluginLinkView();
    // A null session is passed in, so side.session stays null. Only the listener table is needed
    // here.
    TalvoSessionListener *listener = PluginSide::create(nullptr);
    TalvoSession *session =
        view->calls->createTcpSession(view, listener, kLoopback3, target.port());
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(PeerPacket(target.readFrame()).cmd, TCP_HELLO);
    const std::vector<unsigned char> tooBig(OutPacket::kBufferSize, 'x');
    // A body as large as OutPacket::kBufferSize leaves no room for the header, so sendPacket
    // returns 0, and nothing of it is sent.
    EXPECT_EQ(session->calls->sendPacket(session, 0x3002, tooBig.data(), tooBig.size()), 0);
    // The peer sends its own number, which the session had no way to know.
    target.write(frame(packet(0x3003, 3003, "x")));
    ASSERT_TRUE(pumpUntil([&] { return !side.events.empty(); }));
    // 12291 is 0x3003. The session has no remote number to check against, so the packet from 3003
    // is delivered.
    EXPECT_EQ(side.events[0], "packet 12291 3003 x");
    // destroy closes the socket but calls no listener callback.
    session->calls->destroy(session);
    EXPECT_TRUE(target.closedByOtherSide());
    EXPECT_EQ(side.events.size(), 1u) << "destroy tells nobody";
}

}  // namespace

// The client-server session against a fake server: a plain UDP socket on loopback
// that the test reads and writes byte by byte.

#include "core/udp_session.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "core/des.h"
#include "core/link.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_window.h"
#include "tests/support/loopback.h"
#include "tests/support/scripted_random.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs UdpSession against a loopback peer socket. The fixture connects a session to a bound,
// non-blocking UDP socket and reads what the session sends from that socket. Replies go either
// straight into onPacketReceived or through the socket. Random draws are scripted so each session
// gets id 4660 and a first request number of 101, which lets expected datagrams be written out
// byte for byte. A fake clock plus checkSendQueue drive retransmission and time-outs, while fake
// UI and window objects record the callbacks the tests compare. kUin is the link's own number,
// which the session puts into the headers it sends.
constexpr uint32_t kUin = 10001;
// The session id is the id draw plus one, so SetUp pushes kSession - 1 to get this value.
constexpr uint32_t kSession = 4660;
constexpr uint16_t kFirstSeq = 101;  // the counter starts at 100

// Builds a datagram the way the server would: version, two zero words, the session id, command,
// the server's own number and the number of the request it answers, then an optional body. The
// session and version parameters let a test forge packets for a foreign session or an unknown
// version.
Bytes serverPacket(uint16_t cmd, uint16_t seq, uint16_t ackseq,
                   const std::function<void(OutPacket &)> &body = {}, uint32_t session = kSession,
                   uint16_t version = 1) {
    UdpOutPacket packet;
    packet.writeU16(version).writeU32(0).writeU32(0).writeU32(session);
    packet.writeU16(cmd).writeU16(seq).writeU16(ackseq);
    if (body) body(packet);
    return Bytes(packet.getData(), packet.getData() + packet.getLength());
}

// The lines a piece of code writes to standard output.
std::vector<std::string> outputOf(const std::function<void()> &code) {
    // Capturing starts before the code runs, so the session's diagnostic lines printed during it
    // are returned instead of shown.
    testing::internal::CaptureStdout();
    code();
    std::istringstream text(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

class UdpSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        startEventLoop();
        link.myInfo.qid.uin = kUin;
        // The constructor draws the id first and the counter second from the same source, so the
        // first request gets 100 + 1 = 101.
        random.push(kSession - 1);
        random.push(100);
        // The same scripted source is passed as both the general source and the id source, so the
        // two pushes above are consumed in that order.
        session = std::make_unique<UdpSession>(&link, random, clock, random);

        // Non-blocking, so recv in sent() returns at once when the session has sent nothing.
        peer = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in address = loopbackAddress(0);
        socklen_t length = sizeof address;
        // Port 0 lets the system pick a free port, which getsockname then reads back for the
        // session to connect to.
        ASSERT_EQ(::bind(peer, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ASSERT_EQ(::getsockname(peer, reinterpret_cast<sockaddr *>(&address), &length), 0);
        session->connect("127.0.0.1", ntohs(address.sin_port));
        // Reads back the address of the session's own socket so the peer can be connected to it.
        ASSERT_EQ(::getsockname(session->socket(), reinterpret_cast<sockaddr *>(&address), &length),
                  0);
        // A connected peer only receives the session's datagrams, and its plain send reaches the
        // session without an address.
        ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        // Drops the "onConnect true" from connect so each test sees only its own calls.
        ui.calls.clear();
    }
    void TearDown() override { ::close(peer); }

    // Loopback hands a datagram over within the send, so what the session sent is
    // there at once.
    std::optional<Bytes> sent() {
        Bytes buffer(4096);
        ssize_t n = ::recv(peer, buffer.data(), buffer.size(), 0);
        // With a non-blocking socket a negative result means no datagram is waiting, so nullopt
        // means "nothing was sent".
        if (n < 0) return std::nullopt;
        buffer.resize(static_cast<size_t>(n));
        return buffer;
    }
    std::vector<Bytes> allSent() {
        std::vector<Bytes> all;
        while (auto bytes = sent()) all.push_back(*bytes);
        return all;
    }
    void receive(const Bytes &bytes) {
        // Hands the bytes to the session directly, skipping the socket and the event loop.
        UdpInPacket packet(bytes.data(), bytes.size());
        session->onPacketReceived(packet);
    }
    // The acknowledgement the session sends for a server number: the same fixed header as in
    // AcknowledgementIsTheHeaderAlone, with seq written high byte first at offsets 16 and 17.
    static Bytes ackOf(uint16_t seq) {
        return {0x00,
                0x01,
                0,
                0,
                0,
                0,
                0x00,
                0x00,
                0x27,
                0x11,
                0x00,
                0x00,
                0x12,
                0x34,
                0x00,
                0x01,
                static_cast<uint8_t>(seq >> 8),
                static_cast<uint8_t>(seq),
                0,
                0};
    }
    // Registration and login start a new session: keep its id and first number.
    void keepSessionNumbers() {
        // Pushing the same two values again keeps the id at 4660 and the first number at 101, so
        // ackOf and serverPacket's default session still match.
        random.push(kSession - 1);
        random.push(100);
    }
    uint16_t registerNewUin() {
        keepSessionNumbers();
        return session->registerNewUin(link.myInfo);
    }
    uint16_t login(const char *password = "secret") {
        keepSessionNumbers();
        return session->login(password, STATUS_ONLINE);
    }
    // Runs the 10-second scan n times.
    void scan(int times) {
        for (int i = 0; i < times; ++i) {
            // Each step moves the clock by one resend interval before the scan, so every scan sees
            // each queued request as due.
            clock.advance(UdpSession::kResendSeconds);
            session->checkSendQueue();
        }
    }

    // Records each link callback as a string such as "onNewUIN 10001".
    FakeLinkUi ui;
    ZynLink link{ui};
    // Shared by the session's general and id draws; tests push values before each call that draws.
    ScriptedRandom random{7};
    FakeClock clock;
    std::unique_ptr<UdpSession> session;
    int peer = -1;
    // FakeWindow appends its acks and errors here, such as "wizard error 101".
    std::vector<std::string> windowLog;
};

TEST_F(UdpSessionTest, AcknowledgementIsTheHeaderAlone) {
    // 258 is 0x0102, so it shows up as the bytes 0x01 and 0x02 in the seq field.
    session->sendAck(258);
    EXPECT_EQ(sent(), (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x27, 0x11,
                             0x00, 0x00, 0x12, 0x34, 0x00, 0x01, 0x01, 0x02, 0x00, 0x00}));
    // Acknowledgements are not queued, so they are never retransmitted.
    EXPECT_TRUE(session->sendQueue().empty());
}

TEST_F(UdpSessionTest, ConnectReportsAtOnceWithTheOwnAddress) {
    EXPECT_EQ(session->localIP(), 0x7F000001u);
    FakeLinkUi otherUi;
    ZynLink other(otherUi);
    UdpSession fresh(&other, random, clock);
    fresh.connect("127.0.0.1", 9);
    // A host name is not resolved here, so connect reports failure right away.
    fresh.connect("server.example", 8000);  // names are for proxies to resolve
    EXPECT_EQ(otherUi.calls, (std::vector<std::string>{"onConnect true", "onConnect false"}));
}

TEST_F(UdpSessionTest, SessionIdsComeFromTheirOwnSource) {
    ScriptedRandom ids;
    ScriptedRandom others{5};
    ids.push(41);
    others.push(300);
    UdpSession fresh(&link, others, clock, ids);
    // The id source gave 41, plus one.
    EXPECT_EQ(fresh.sessionId(), 42u);
    // The other source gave 300, and the first request takes the next number after it.
    EXPECT_EQ(fresh.createPacket(UDP_LOGOUT)->seq, 301) << "the first number is not an id";

    // Links made in the same second seed their generators alike; their ids must not
    // follow from that.
    std::vector<uint32_t> seen;
    for (int i = 0; i < 3; ++i) {
        FakeLinkUi otherUi;
        ZynLink other(otherUi);
        // These sessions come from ZynLink's own constructor with its default sources.
        seen.push_back(other.udpSession->sessionId());
        EXPECT_GE(seen.back(), 1u);
        EXPECT_LE(seen.back(), 32768u);
    }
    // Only requires that the three ids are not all equal.
    EXPECT_FALSE(seen[0] == seen[1] && seen[1] == seen[2]);

    SystemRandom secure;
    std::vector<int> draws;
    for (int i = 0; i < 64; ++i) draws.push_back(secure.next());
    EXPECT_TRUE(std::all_of(draws.begin(), draws.end(), [](int v) { return v >= 0 && v < 32768; }));
    // Not all 64 draws may be the same value.
    EXPECT_NE(std::count(draws.begin(), draws.end(), draws[0]), 64);
}

TEST_F(UdpSessionTest, NewSessionDrawsItsIdAndFirstNumber) {
    random.push(32767);
    // 0xFFFF masked to its low 14 bits is 0x3FFF; the first request then gets 0x3FFF + 1 = 0x4000.
    random.push(0xFFFF);  // only the low 14 bits count
    session->initSession();
    // 32767 + 1.
    EXPECT_EQ(session->sessionId(), 32768u);
    EXPECT_EQ(session->createPacket(UDP_LOGOUT)->seq, 0x4000);
}

TEST_F(UdpSessionTest, RequestCounterSkipsZeroWhenItWraps) {
    uint16_t last = kFirstSeq - 1;
    // 0x10000 requests starting at 101 cross the wrap exactly once, going from 0xFFFF to 1.
    for (int i = 0; i < 0x10000; ++i) {
        uint16_t seq = session->createPacket(UDP_LOGOUT)->seq;
        ASSERT_NE(seq, 0);
        ASSERT_EQ(seq, last == 0xFFFF ? 1 : last + 1);
        last = seq;
    }
}

TEST_F(UdpSessionTest, LoginGoesInClearAndKeepAliveEncrypted) {
    // login calls keepSessionNumbers, so the request carries id 4660 and number 101.
    uint16_t seq = login("secret");
    Bytes login = *sent();
    UdpInPacket request(login.data(), login.size());
    EXPECT_EQ(request.cmd, UDP_LOGIN);
    EXPECT_EQ(request.seq, seq);
    EXPECT_EQ(request.uin, kUin);
    EXPECT_EQ(request.ackseq, 0);  // check code field: nothing encrypted
    std::string password;
    uint32_t status = 9, lanIp = 0;
    uint16_t one = 0, port = 1;
    // Body order: password, status, a constant 1, the own LAN address, then a port.
    request.readString(password).readU32(status).readU16(one).readU32(lanIp).readU16(port);
    EXPECT_EQ(password, "secret");
    EXPECT_EQ(status, STATUS_ONLINE);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(lanIp, 0x7F000001u);
    // Starts at 1, so the check only passes if getRemaining writes 0, meaning no trailing bytes.
    size_t left = 1;
    request.getRemaining(left);
    EXPECT_EQ(left, 0u);

    random.push(0x1234);  // keep-alive value
    random.push(2);       // check-code position
    session->sendKeepAlive();
    Bytes keepAlive = *sent();
    // An 8-byte body is exactly one DES block.
    ASSERT_EQ(keepAlive.size(), UDP_HEADER_SIZE + 8);
    // The check code takes the header's ack field: byte 18 holds the drawn position and byte 19
    // the plain body byte at that position, which is body[2] = 0x12.
    EXPECT_EQ(keepAlive[18], 2);     // index of the checked byte
    EXPECT_EQ(keepAlive[19], 0x12);  // its plain value
    // The body is encrypted with a key made from the login password, so decrypting with the same
    // key gives back the plain keep-alive.
    desSetPasswordKey("secret");
    desDecrypt(keepAlive.data() + UDP_HEADER_SIZE);
    EXPECT_EQ(Bytes(keepAlive.begin() + UDP_HEADER_SIZE, keepAlive.end()),
              (Bytes{0, 0, 0x12, 0x34, 0, 0, 0, 0}));
}

TEST_F(UdpSessionTest, RequestIsSentThreeTimesThenTimesOut) {
    uint16_t seq = registerNewUin();
    FakeWindow window(windowLog, "wizard", WINDOW_REG_WIZARD, nullptr);
    // The window waiting on this number is the one told of the time-out.
    window.seq = seq;
    Bytes first = *sent();
    std::vector<std::string> lines = outputOf([&] {
        // Nine seconds is less than one resend interval, so nothing is due yet.
        clock.advance(9);
        session->checkSendQueue();
        EXPECT_FALSE(sent());
        scan(1);
        EXPECT_EQ(sent(), first);
        scan(1);
        EXPECT_EQ(sent(), first);
        EXPECT_TRUE(windowLog.empty());
        // After two resends the third due scan sends nothing more and gives the request up.
        scan(1);
        EXPECT_FALSE(sent());
    });
    std::string n = std::to_string(seq);
    EXPECT_EQ(lines, (std::vector<std::string>{"retransmit packet " + n, "retransmit packet " + n,
                                               "packet " + n + " timed out"}));
    EXPECT_EQ(windowLog, std::vector<std::string>{"wizard error " + n});
    EXPECT_TRUE(session->sendQueue().empty());
}

TEST_F(UdpSessionTest, RetransmissionRepeatsTheSameCipherText) {
    login("secret");
    // Drains the login so that first is the keep-alive alone.
    sent();
    session->sendKeepAlive();
    Bytes first = *sent();
    random.push(5);  // a fresh draw would change the check code if it were encrypted again
    outputOf([&] { scan(1); });
    std::vector<Bytes> again = allSent();
    // The login and the keep-alive are both still queued, so the scan resends two datagrams with
    // the keep-alive last.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1], first);
}

TEST_F(UdpSessionTest, LoginWithoutAnswerIsALostConnection) {
    login("secret");
    // Three scans use up the login's sends with no reply.
    outputOf([&] { scan(3); });
    EXPECT_EQ(ui.calls, std::vector<std::string>{"onConnect false"});
}

TEST_F(UdpSessionTest, SecondTimedOutKeepAliveReportsTheConnectionLost) {
    session->sendKeepAlive();
    outputOf([&] { scan(3); });
    // The first lost keep-alive only counts a miss.
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(session->keepAliveMisses(), 1);
    session->sendKeepAlive();
    outputOf([&] { scan(3); });
    EXPECT_EQ(ui.calls, std::vector<std::string>{"onConnect false"});
}

TEST_F(UdpSessionTest, KeepAliveReplyClearsTheMissesAndIsNotAcknowledged) {
    session->sendKeepAlive();
    // Creates a miss first, so the reply below can be seen clearing it.
    outputOf([&] { scan(3); });
    uint16_t seq = session->sendKeepAlive();
    allSent();
    // The ack field names the keep-alive, and the body's U32 is the online count.
    Bytes reply = serverPacket(UDP_KEEPALIVE, 40, seq, [](OutPacket &out) { out.writeU32(7); });
    EXPECT_EQ(outputOf([&] { receive(reply); }),
              std::vector<std::string>{"packet " + std::to_string(seq) + " is ACKed"});
    EXPECT_EQ(session->onlineCount, 7u);
    EXPECT_EQ(session->keepAliveMisses(), 0);
    // A keep-alive reply that is handled gets no acknowledgement.
    EXPECT_FALSE(sent());

    // The same reply again is a repeat: acknowledged this time, nothing counted.
    session->onlineCount = 0;
    EXPECT_EQ(outputOf([&] { receive(reply); }),
              std::vector<std::string>{"packet 40 is duplicated"});
    EXPECT_EQ(sent(), ackOf(40));
    EXPECT_EQ(session->onlineCount, 0u);

    session->sendKeepAlive();
    outputOf([&] { scan(3); });
    // The reply reset the count, so this is the first miss again.
    EXPECT_TRUE(ui.calls.empty());  // one miss after a reply is no loss
}

TEST_F(UdpSessionTest, ServerPacketIsHandledOnceAndAcknowledgedEachTime) {
    uint16_t seq = registerNewUin();
    sent();
    Bytes reply = serverPacket(UDP_NEW_UIN, 258, seq,
                               [](OutPacket &out) { out.writeU32(10001).writeString(""); });
    FakeWindow window(windowLog, "wizard", WINDOW_REG_WIZARD, nullptr);
    window.seq = seq;
    std::vector<std::string> lines = outputOf([&] {
        receive(reply);
        // The same server number twice: the second arrival is only acknowledged.
        receive(reply);
    });
    EXPECT_EQ(ui.calls, std::vector<std::string>{"onNewUIN 10001"});
    EXPECT_TRUE(windowLog.empty());  // a reply is its own answer, not an onAck
    EXPECT_EQ(allSent(), (std::vector<Bytes>{ackOf(258), ackOf(258)}));
    std::string n = std::to_string(seq);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"packet " + n + " is ACKed", "packet 258 is duplicated"}));
    // ackseq follows the request the last handled answer named.
    EXPECT_EQ(session->ackseq, seq);
}

TEST_F(UdpSessionTest, PureAcknowledgementReachesTheWaitingWindowOnce) {
    session->clearSendQueue();
    auto packet = session->createPacket(0x0007);
    packet->writeU32(STATUS_AWAY);
    uint16_t seq = session->sendPacket(std::move(packet));
    FakeWindow window(windowLog, "status", WINDOW_SEND_MSG, nullptr);
    window.seq = seq;
    allSent();
    std::string n = std::to_string(seq);
    // A pure acknowledgement carries server number 0 and names the request in its ack field.
    Bytes ack = serverPacket(UDP_ACK, 0, seq);
    EXPECT_EQ(outputOf([&] { receive(ack); }),
              std::vector<std::string>{"packet " + n + " is ACKed"});
    EXPECT_EQ(outputOf([&] { receive(ack); }),
              std::vector<std::string>{"ACK packet " + n + " is ignored"});
    EXPECT_EQ(windowLog, std::vector<std::string>{"status ack " + n});
    // Neither arrival of a pure acknowledgement is acknowledged back.
    EXPECT_FALSE(sent());  // pure acknowledgements are not acknowledged
}

TEST_F(UdpSessionTest, LoginReplyReachesTheLink) {
    // body is what follows the header, call is the expected link call, and online is the expected
    // online count.
    struct Case {
        Bytes body;
        const char *call;
        uint32_t online;
    } cases[] = {
        {{0, 0x7F, 0, 0, 1, 0, 0, 0, 3}, "onLoginReply 0 2130706433", 3},
        {{2, 0x7F, 0, 0, 1, 0, 0, 0, 3}, "onLoginReply 2 0", 0},
        {{}, "onLoginReply 0 0", 0},  // fields missing at the end read as 0
    };
    // Each reply gets a fresh server number so none of them counts as a repeat.
    uint16_t serverSeq = 1;
    for (const Case &c : cases) {
        ui.calls.clear();
        // Each case logs in again, which opens a new session with the same id and first number.
        uint16_t seq = login("pw");
        Bytes reply = serverPacket(UDP_LOGIN, serverSeq, seq, [&](OutPacket &out) {
            out.writeData(c.body.data(), c.body.size());
        });
        outputOf([&] { receive(reply); });
        EXPECT_EQ(ui.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(session->onlineCount, c.online);
        // back(), because the login request was sent before the acknowledgement.
        EXPECT_EQ(allSent().back(), ackOf(serverSeq));
        ++serverSeq;
    }
}

TEST_F(UdpSessionTest, ForeignAndBrokenDatagramsAreDropped) {
    uint16_t seq = registerNewUin();
    sent();
    auto reply = [&](uint32_t id, uint16_t version) {
        return serverPacket(
            UDP_NEW_UIN, 5, seq, [](OutPacket &out) { out.writeU32(1); }, id, version);
    };
    Bytes shortOne = reply(kSession, 1);
    // 19 bytes is one short of the 20-byte header, so the datagram is dropped without even a line
    // of output.
    shortOne.resize(19);
    std::vector<std::string> lines = outputOf([&] {
        receive(shortOne);
        receive(reply(kSession + 1, 1));
        receive(reply(kSession, 2));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"packet does not belong to this session.",
                                               "can not process packets of version 2"}));
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_FALSE(sent());
    // The registration request stays queued because none of these answered it.
    EXPECT_EQ(session->sendQueue().size(), 1u);
}

TEST_F(UdpSessionTest, CommandWithoutReaderIsDroppedUnacknowledgedAndTakesNoNumber) {
    // Every number, in datagrams nobody reads: none of them may make the server's
    // own packets look like repeats.
    std::vector<std::string> lines = outputOf([&] {
        // A 32-bit counter lets the loop stop after 0xFFFF.
        for (uint32_t seq = 1; seq <= 0xFFFF; ++seq)
            receive(serverPacket(0x7777, static_cast<uint16_t>(seq), 0));
    });
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(sent());
    // Server number 9 was used above by an unread command; it must still count as new.
    Bytes status = serverPacket(UDP_SRV_STATUS_CHANGED, 9, 0, [](OutPacket &out) {
        out.writeU32(10002).writeU32(STATUS_AWAY).writeString("");
    });
    EXPECT_TRUE(outputOf([&] { receive(status); }).empty());
    EXPECT_EQ(ui.calls, std::vector<std::string>{"onStatusChanged 10002 2"});
    EXPECT_EQ(sent(), ackOf(9));
}

// Only the answer a request of this session gets may end it: a search by its result
// list, a profile request by the profile, a status change by an acknowledgement alone.
TEST_F(UdpSessionTest, AnswerCountsOnlyForThePendingRequestItNamesAndOfItsKind) {
    // Three pending requests of different kinds, which must stay queued through every refused
    // case.
    const uint16_t search = session->searchOnline("");
    const uint16_t profile = session->getUserInfo(QID(10002));
    auto statusPacket = session->createPacket(UDP_CHANGE_STATUS);
    statusPacket->writeU32(STATUS_AWAY);
    const uint16_t status = session->sendPacket(std::move(statusPacket));
    FakeWindow window(windowLog, "status", WINDOW_SEND_MSG, nullptr);
    window.seq = status;
    allSent();
    const std::function<void(OutPacket &)> noResults = [](OutPacket &out) { out.writeU16(0); };
    const std::function<void(OutPacket &)> aProfile = [](OutPacket &out) { out.writeU32(10002); };
    struct Case {
        const char *name;
        Bytes packet;
        std::vector<std::string> lines;
    } refused[] = {
        {"profile naming the search",
         serverPacket(UDP_GET_USER_INFO, 20, search, aProfile),
         {"ACK packet " + std::to_string(search) + " is ignored"}},
        {"search result naming the profile request",
         serverPacket(UDP_SRV_SEARCH_RESULT, 21, profile, noResults),
         {"ACK packet " + std::to_string(profile) + " is ignored"}},
        {"search result naming nothing", serverPacket(UDP_SRV_SEARCH_RESULT, 22, 0, noResults), {}},
        {"search result naming no request",
         serverPacket(UDP_SRV_SEARCH_RESULT, 23, 999, noResults),
         {"ACK packet 999 is ignored"}},
        {"acknowledgement alone of the search",
         serverPacket(UDP_ACK, 0, search),
         {"ACK packet " + std::to_string(search) + " is ignored"}},
        {"keep-alive reply nobody asked for",
         serverPacket(UDP_KEEPALIVE, 24, status, [](OutPacket &out) { out.writeU32(77); }),
         {"ACK packet " + std::to_string(status) + " is ignored"}},
        {"login reply naming the status change",
         serverPacket(UDP_LOGIN, 25, status, [](OutPacket &out) { out.writeU8(0); }),
         {"ACK packet " + std::to_string(status) + " is ignored"}},
    };
    // Each refused packet changes nothing, so every case is checked against the same three queued
    // requests.
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outputOf([&] { receive(c.packet); }), c.lines);
        EXPECT_TRUE(ui.calls.empty());
        EXPECT_FALSE(sent()) << "not handled, so not acknowledged";
        EXPECT_EQ(session->sendQueue().size(), 3u);
    }
    EXPECT_EQ(session->onlineCount, 0u);
    EXPECT_TRUE(windowLog.empty());

    // A notice names no request, whatever its ack field says.
    receive(serverPacket(UDP_SRV_USER_OFFLINE, 26, search,
                         [](OutPacket &out) { out.writeU32(10003).writeString(""); }));
    EXPECT_EQ(ui.calls, std::vector<std::string>{"onUserOffline 10003"});
    // A notice does not move ackseq, even though its ack field holds the search's number.
    EXPECT_EQ(session->ackseq, 0);
    EXPECT_EQ(session->sendQueue().size(), 3u);
    EXPECT_EQ(sent(), ackOf(26));

    // The right answers, one of them under a number a refused packet carried before.
    ui.calls.clear();
    outputOf([&] {
        // Number 20 was carried by a refused profile above; refusing it did not mark it as seen.
        receive(serverPacket(UDP_SRV_SEARCH_RESULT, 20, search, noResults));
        receive(serverPacket(UDP_GET_USER_INFO, 27, profile, aProfile));
        receive(serverPacket(UDP_ACK, 0, status));
    });
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"onSearchResult 0", "onUserInfo 10002"}));
    EXPECT_EQ(windowLog, std::vector<std::string>{"status ack " + std::to_string(status)});
    // The pure acknowledgement of the status change is not acknowledged back.
    EXPECT_EQ(allSent(), (std::vector<Bytes>{ackOf(20), ackOf(27)}));
    EXPECT_TRUE(session->sendQueue().empty());
}

TEST_F(UdpSessionTest, GroupCreationAndStartComeAsAnswersOrAsNotices) {
    const uint16_t create = session->createGroup(1, "g", "");
    const uint16_t profile = session->getMyInfo();
    allSent();
    auto groupId = [](uint32_t id) {
        return std::function<void(OutPacket &)>([id](OutPacket &out) { out.writeU32(id); });
    };
    outputOf([&] {
        receive(serverPacket(UDP_START_GROUP, 30, 0, groupId(7)));         // another started it
        receive(serverPacket(UDP_CREATE_GROUP, 31, profile, groupId(8)));  // not its answer
        receive(serverPacket(UDP_START_GROUP, 32, create, groupId(9)));    // not its answer
        receive(serverPacket(UDP_CREATE_GROUP, 33, create, groupId(10)));
    });
    // Only the creation answer under its own request is handled, plus the start notice naming no
    // request.
    EXPECT_EQ(ui.calls, std::vector<std::string>{"onCreateGroupReply 10"});
    EXPECT_EQ(allSent(), (std::vector<Bytes>{ackOf(30), ackOf(33)}));
    ASSERT_EQ(session->sendQueue().size(), 1u);
    // Only the profile request is left, since the group creation was answered.
    EXPECT_EQ(session->sendQueue().front()->seq, profile);
}

TEST_F(UdpSessionTest, LogoutIsSentOnceAndLeavesNothingToReport) {
    login("pw");
    session->sendKeepAlive();
    FakeWindow window(windowLog, "w", WINDOW_SEND_MSG, nullptr);
    auto packet = session->createPacket(0x0007);
    window.seq = session->sendPacket(std::move(packet));
    allSent();
    // Logout empties the queue, so the login, keep-alive and status request are neither resent nor
    // reported.
    session->logout();
    EXPECT_TRUE(session->sendQueue().empty());
    std::vector<Bytes> logout = allSent();
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(UdpInPacket(logout[0].data(), logout[0].size()).cmd, UDP_LOGOUT);
    // Five scans go well past the three a request lasts.
    EXPECT_TRUE(outputOf([&] { scan(5); }).empty());
    EXPECT_FALSE(sent());
    EXPECT_TRUE(windowLog.empty());
    EXPECT_TRUE(ui.calls.empty());
}

// What still comes for a session after its logout (the logout may be lost, the server
// may have sent before it) is the signed-out user's: it is neither handled nor
// acknowledged, so the server keeps it for that user's next sign-in. A login or a
// new-number request opens a session that takes datagrams again.
TEST_F(UdpSessionTest, NothingIsTakenFromTheServerBetweenLogoutAndTheNextSession) {
    // A server message with number 300 that arrives after the logout, and again once a new session
    // is open.
    const Bytes message = serverPacket(UDP_SRV_MESSAGE, 300, 0, [](OutPacket &out) {
        out.writeU8(MSG_TEXT).writeU32(10002).writeU32(1).writeString("for the old user");
        out.writeString("");
    });
    struct Case {
        const char *name;
        std::function<uint16_t()> open;
        uint16_t replyCmd;
        std::function<void(OutPacket &)> replyBody;
        const char *handled;
    };
    const Case cases[] = {
        {"login", [&] { return login(); }, UDP_LOGIN,
         [](OutPacket &out) { out.writeU8(0).writeU32(0x7F000001).writeU32(1); },
         "onLoginReply 0 2130706433"},
        {"new number", [&] { return registerNewUin(); }, UDP_NEW_UIN,
         [](OutPacket &out) { out.writeU32(10009).writeString(""); }, "onNewUIN 10009"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a session that has just been signed out.
        login();
        session->logout();
        allSent();
        ui.calls.clear();
        outputOf([&] { receive(message); });
        EXPECT_TRUE(ui.calls.empty());
        EXPECT_FALSE(sent()) << "acknowledged for a session that has ended";

        // Opens the next session the way this case names.
        const uint16_t seq = c.open();
        allSent();
        outputOf([&] { receive(serverPacket(c.replyCmd, 301, seq, c.replyBody)); });
        EXPECT_EQ(ui.calls, std::vector<std::string>{c.handled});
        EXPECT_EQ(sent(), ackOf(301));
        // The same message is handled now, so its earlier arrival did not record 300 as seen.
        outputOf([&] { receive(message); });
        EXPECT_EQ(ui.calls.back(), "onRecvMsg 10002");
        EXPECT_EQ(sent(), ackOf(300));
    }
}

TEST_F(UdpSessionTest, BodyTooLongToPadIsNeverSentAndReportedAtTheNextScan) {
    auto packet = session->createPacket(0x0007);
    Bytes body(4073, 'x');
    packet->writeData(body.data(), body.size());
    // sendPacket still returns a number, but the datagram never goes out.
    uint16_t seq = session->sendPacket(std::move(packet));
    FakeWindow window(windowLog, "w", WINDOW_SEND_MSG, nullptr);
    window.seq = seq;
    EXPECT_FALSE(sent());
    EXPECT_TRUE(windowLog.empty());
    // With no clock advance, the first scan already reports the unsendable request as timed out.
    EXPECT_EQ(outputOf([&] { session->checkSendQueue(); }),
              std::vector<std::string>{"packet " + std::to_string(seq) + " timed out"});
    EXPECT_EQ(windowLog, std::vector<std::string>{"w error " + std::to_string(seq)});
}

TEST_F(UdpSessionTest, DatagramsArriveThroughTheSocket) {
    uint16_t seq = registerNewUin();
    sent();
    Bytes reply = serverPacket(UDP_NEW_UIN, 3, seq, [](OutPacket &out) {
        out.writeU32(10002).writeString("example.org");
    });
    // This time the reply goes through the real socket instead of receive().
    ASSERT_EQ(::send(peer, reply.data(), reply.size(), 0), static_cast<ssize_t>(reply.size()));
    // Runs the event loop until the link has been called, which means the socket read path
    // delivered the reply.
    outputOf([&] { pumpUntil([&] { return !ui.calls.empty(); }); });
    // A non-empty domain is appended to the number after "@".
    EXPECT_EQ(ui.calls, std::vector<std::string>{"onNewUIN 10002@example.org"});
    EXPECT_EQ(sent(), ackOf(3));
}

}  // namespace

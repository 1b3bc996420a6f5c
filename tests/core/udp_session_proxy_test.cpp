// The session's datagrams through a SOCKS5 relay and an HTTP tunnel, with fake
// proxies on loopback that the test reads and writes byte by byte.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/udp_session.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_proxy.h"
#include "tests/support/loopback.h"
#include "tests/support/scripted_random.h"

namespace {

using Bytes = std::string;

constexpr uint32_t kSession = 4660;

// Each int is cast to one char, so 0x99 and 198 store their single byte.
Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int value : values) out += static_cast<char>(value);
    return out;
}

// The acknowledgement of server seq 258 by user 10001 in session 4660.
const Bytes kAck = bytes({0x00, 0x01, 0,    0,    0,    0,    0x00, 0x00, 0x27, 0x11,
                          0x00, 0x00, 0x12, 0x34, 0x00, 0x01, 0x01, 0x02, 0x00, 0x00});

// A server packet of another session: the session says so on standard output.
const Bytes kForeignPacket = bytes(
    {0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x99, 0x99, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00});

struct UdpEnd {
    // Binds a non-blocking UDP socket to port 0 on loopback, then reads back the port the system
    // chose.
    UdpEnd() {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        address = loopbackAddress(0);
        socklen_t length = sizeof address;
        bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    }
    ~UdpEnd() { close(fd); }
    // What arrived, and from where; empty when nothing did.
    Bytes receive() {
        char buffer[4096];
        socklen_t length = sizeof from;
        const ssize_t got =
            recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
        return got > 0 ? Bytes(buffer, static_cast<size_t>(got)) : Bytes();
    }
    // Replies to whoever sent the last datagram, so a receive must come first.
    void answer(const Bytes &datagram) {
        sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr *>(&from),
               sizeof from);
    }
    // sin_port is already in network order, so these two bytes go straight into a SOCKS reply.
    Bytes portBytes() const { return Bytes(reinterpret_cast<const char *>(&address.sin_port), 2); }

    int fd = -1;
    sockaddr_in address{};
    sockaddr_in from{};
};

class UdpSessionProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        startEventLoop();
        link.myInfo.qid.uin = 10001;
        // The relay header names this domain when the proxy is set not to resolve, as the first
        // test expects.
        link.myInfo.qid.domain = "192.0.2.5";
        link.options.port = 8000;
        random.push(kSession - 1);
        random.push(100);
        session = std::make_unique<UdpSession>(&link, random, clock, random);
    }
    void TearDown() override {
        // The session is destroyed before the sockets, so it never holds a closed socket.
        session.reset();
        closeAllSockets();
    }

    // resolve picks the SOCKS address type: 1 with the server's address, 3 with a domain name.
    void useProxy(uint8_t type, uint16_t port, bool resolve = true) {
        link.options.flags |= OPT_USE_PROXY;
        link.options.proxyType = type;
        ProxyInfo &proxy = link.options.proxies[type];
        proxy.host = "127.0.0.1";
        proxy.port = port;
        proxy.resolve = resolve ? 1 : 0;
    }
    // Runs the SOCKS5 dialogue up to a relay at the given UDP end.
    void associate(FakeProxy &proxy, const UdpEnd &relay) {
        // SOCKS5 greeting: version 5, one method, no authentication. The reply selects no
        // authentication.
        EXPECT_EQ(proxy.expect(3), bytes({5, 1, 0}));
        proxy.reply(bytes({5, 0}));
        // A UDP ASSOCIATE request (command 3) with an IPv4 address. The reply points the session
        // at the relay on 127.0.0.1.
        EXPECT_EQ(proxy.expect(10).substr(0, 4), bytes({5, 3, 0, 1}));
        proxy.reply(bytes({5, 0, 0, 1, 127, 0, 0, 1}) + relay.portBytes());
        // The session reports onConnect once the relay is known.
        ASSERT_TRUE(pumpUntil([&] { return !ui.calls.empty(); }));
    }
    std::string capturedWhile(const std::function<void()> &code) {
        testing::internal::CaptureStdout();
        code();
        return testing::internal::GetCapturedStdout();
    }

    FakeLinkUi ui;
    ZynLink link{ui};
    ScriptedRandom random{7};
    FakeClock clock;
    std::unique_ptr<UdpSession> session;
};

TEST_F(UdpSessionProxyTest, SocksRelayHeaderNamesTheServerByAddressOrByDomain) {
    struct Case {
        const char *name;
        bool resolve;
        Bytes header;
    };
    // Both headers start with the two reserved bytes and a zero fragment byte. 0x1F40 is 8000, the
    // port given to connect.
    const Case cases[] = {
        {"address type 1", true, bytes({0, 0, 0, 1, 198, 51, 100, 7, 0x1F, 0x40})},
        {"address type 3", false, bytes({0, 0, 0, 3, 9}) + "192.0.2.5" + bytes({0x1F, 0x40})},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        ui.calls.clear();
        FakeProxy proxy;
        UdpEnd relay;
        useProxy(PROXY_SOCKS5, proxy.port(), each.resolve);
        session->connect("198.51.100.7", 8000);
        associate(proxy, relay);
        EXPECT_EQ(ui.calls, std::vector<std::string>{"onConnect true"});
        EXPECT_EQ(session->localIP(), 0x7F000001u) << "the control connection's own address";

        // 258 is seq 0x0102, the seq that kAck carries.
        session->sendAck(258);
        Bytes got;
        ASSERT_TRUE(pumpUntil([&] { return !(got = relay.receive()).empty(); }));
        EXPECT_EQ(got, each.header + kAck);
    }
}

TEST_F(UdpSessionProxyTest, SocksRepliesNeedTheIPv4RelayHeader) {
    FakeProxy proxy;
    UdpEnd relay;
    useProxy(PROXY_SOCKS5, proxy.port());
    session->connect("198.51.100.7", 8000);
    associate(proxy, relay);
    // Until the session sends, the relay end has no address to answer to.
    session->sendAck(1);  // lets the relay end learn where the session is
    ASSERT_TRUE(pumpUntil([&] { return !relay.receive().empty(); }));

    const Bytes ipv4Sender = bytes({0, 0, 0, 1, 198, 51, 100, 7, 0x1F, 0x40});
    const Bytes domainSender = bytes({0, 0, 0, 3, 4}) + "host" + bytes({0x1F, 0x40});
    // The first datagram names a domain sender and the second sets the fragment byte. Only the
    // third, with an IPv4 header and no fragment, reaches the session and prints one line.
    const std::string lines = capturedWhile([&] {
        relay.answer(domainSender + kForeignPacket);
        relay.answer(bytes({0, 0, 1, 1, 198, 51, 100, 7, 0x1F, 0x40}) + kForeignPacket);
        relay.answer(ipv4Sender + kForeignPacket);
        pumpFor(100);
    });
    EXPECT_EQ(lines, "packet does not belong to this session.\n")
        << "only the datagram with the IPv4 relay header got through";
}

TEST_F(UdpSessionProxyTest, HttpTunnelFramesEachDatagramWithItsLength) {
    FakeProxy proxy;
    useProxy(PROXY_HTTP, proxy.port());
    session->connect("server.example", 8000);
    // The tunnel asks for port 443, although connect was given 8000.
    EXPECT_EQ(proxy.expectRequest(),
              "CONNECT server.example:443 HTTP/1.0\r\nUser-agent: Zynet\r\n\r\n");
    session->sendAck(7);  // not open yet: must not become part of the dialogue
    proxy.reply("HTTP/1.0 200 Connection established\r\n\r\n");
    ASSERT_TRUE(pumpUntil([&] { return !ui.calls.empty(); }));
    EXPECT_EQ(ui.calls, std::vector<std::string>{"onConnect true"});
    EXPECT_EQ(session->localIP(), 0x7F000001u);

    session->sendAck(258);
    // Each frame is a big-endian length followed by the datagram: 0, 20 for the 20-byte
    // acknowledgement.
    EXPECT_EQ(proxy.expect(22), bytes({0, 20}) + kAck);

    const std::string lines = capturedWhile([&] {
        // Incoming frames use the same framing and are unwrapped before the session checks them.
        proxy.reply(bytes({0, 20}) + kForeignPacket);
        pumpFor(100);
    });
    EXPECT_EQ(lines, "packet does not belong to this session.\n");

    proxy.hangUp();
    // Losing the tunnel reports onConnect false as the second call.
    ASSERT_TRUE(pumpUntil([&] { return ui.calls.size() == 2; }));
    EXPECT_EQ(ui.calls.back(), "onConnect false");
}

// A proxy that stops reading makes the tunnel take part of a frame; the rest must
// follow before anything else, or the far end reads the next frame as part of it.
TEST_F(UdpSessionProxyTest, HttpTunnelFramesStayWholeAndInOrderWhenTheProxyStopsReading) {
    FakeProxy proxy;
    useProxy(PROXY_HTTP, proxy.port());
    session->connect("server.example", 8000);
    proxy.expectRequest();
    proxy.reply("HTTP/1.0 200 Connection established\r\n\r\n");
    ASSERT_TRUE(pumpUntil([&] { return !ui.calls.empty(); }));

    // Far more than the connection holds while nobody reads (about 4 MB here).
    constexpr int kFrames = 4000;
    const std::string filler(4000, 'x');
    uint16_t firstSeq = 0;
    // sendDirect bypasses the send queue, so every frame goes straight into the tunnel while the
    // proxy reads nothing.
    for (int i = 0; i < kFrames; ++i) {
        auto packet = session->createPacket(UDP_WEB_MSG);
        packet->writeData(filler.data(), filler.size());
        if (i == 0) firstSeq = packet->seq;
        session->sendDirect(*packet);
    }
    // An acknowledgement after every frame read: the first to arrive ends the burst.
    uint16_t expected = firstSeq;
    for (;;) {
        // Reads the 2-byte big-endian length, then exactly that many bytes. A cut or merged frame
        // would misalign every frame after it.
        const Bytes prefix = proxy.expect(2);
        ASSERT_EQ(prefix.size(), 2u);
        const size_t length =
            static_cast<uint8_t>(prefix[0]) << 8 | static_cast<uint8_t>(prefix[1]);
        const Bytes frame = proxy.expect(length);
        ASSERT_EQ(frame.size(), length);
        UdpInPacket packet(reinterpret_cast<const uint8_t *>(frame.data()), frame.size());
        ASSERT_EQ(packet.version, UDP_VERSION);
        ASSERT_EQ(packet.sessionId, kSession);
        // The first acknowledgement sent after reading began sits behind all frames already
        // accepted, so its arrival marks the end of the burst.
        if (packet.cmd == UDP_ACK) break;
        ASSERT_EQ(packet.cmd, UDP_WEB_MSG);
        ASSERT_EQ(packet.seq, expected) << "in order, none cut or glued";
        ASSERT_TRUE(frame.compare(UDP_HEADER_SIZE, Bytes::npos, filler) == 0) << "its own bytes";
        ++expected;
        session->sendAck(1);
    }
    // Some frames got through but not all: those that did not fit were dropped whole, not sent in
    // part.
    const int arrived = expected - firstSeq;
    EXPECT_GT(arrived, 0);
    EXPECT_LT(arrived, kFrames) << "what did not fit behind the waiting bytes was refused";
}

TEST_F(UdpSessionProxyTest, NothingGoesOutDirectlyWhileAProxyIsSelected) {
    UdpEnd server;
    session->connect("127.0.0.1", ntohs(server.address.sin_port));
    session->sendAck(1);
    // Checks that the server is reachable directly before any proxy is selected.
    ASSERT_TRUE(pumpUntil([&] { return !server.receive().empty(); })) << "direct works";

    struct Case {
        const char *name;
        uint8_t type;
    };
    for (const Case &each : {Case{"SOCKS5 down", PROXY_SOCKS5}, Case{"HTTP down", PROXY_HTTP}}) {
        SCOPED_TRACE(each.name);
        ui.calls.clear();
        uint16_t closedPort;
        {
            // The proxy is destroyed at the end of this block, so its port refuses connections.
            FakeProxy gone;
            closedPort = gone.port();
        }
        useProxy(each.type, closedPort);
        session->connect("127.0.0.1", ntohs(server.address.sin_port));
        ASSERT_TRUE(pumpUntil([&] { return !ui.calls.empty(); }));
        // This acknowledgement must not fall back to the direct path.
        session->sendAck(2);
        pumpFor(50);
        EXPECT_EQ(ui.calls, std::vector<std::string>{"onConnect false"}) << "told once";
        EXPECT_EQ(server.receive(), "") << "the proxy failed, so the session failed";
    }

    // A SOCKS5 dialogue still under way sends nothing either.
    FakeProxy slow;
    useProxy(PROXY_SOCKS5, slow.port());
    session->connect("127.0.0.1", ntohs(server.address.sin_port));
    slow.expect(3);
    session->sendAck(3);
    pumpFor(50);
    EXPECT_EQ(server.receive(), "");
}

TEST_F(UdpSessionProxyTest, LosingTheSocksControlConnectionEndsTheRelay) {
    FakeProxy proxy;
    UdpEnd relay;
    useProxy(PROXY_SOCKS5, proxy.port());
    session->connect("198.51.100.7", 8000);
    associate(proxy, relay);
    // Closing the SOCKS control connection ends the session, and the relay receives nothing
    // afterwards.
    proxy.hangUp();
    ASSERT_TRUE(pumpUntil([&] { return ui.calls.size() == 2; }));
    EXPECT_EQ(ui.calls.back(), "onConnect false");
    session->sendAck(4);
    pumpFor(50);
    EXPECT_EQ(relay.receive(), "");
}

}  // namespace

// The proxy clients against real proxies on loopback: dante for SOCKS5, tinyproxy
// for HTTP CONNECT. Needs root (a throwaway account for dante's username method, and
// the tunnel's port 443); skipped otherwise.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/packet.h"
#include "core/proxy.h"
#include "core/records.h"
#include "server/fault_injector.h"
#include "server/http_tunnel.h"
#include "tests/support/event_loop.h"
#include "tests/support/proxy_daemons.h"

namespace {

using Bytes = std::string;

// Name and password of the system account the SOCKS daemon checks in its username mode, and the
// credentials the HTTP proxy daemon is started with.
const char kUser[] = "talvoproxytest";
const char kPassword[] = "Pr0xy-pass";

// Records every establishment report in order and the bytes of each packet, so a test sees both
// how many reports came and their values.
struct Outcomes final : ProxyListener {
    void onEstablished(bool ok) override { established.push_back(ok); }
    bool onPacketReceived(UdpInPacket &packet) override {
        packets.emplace_back(reinterpret_cast<const char *>(packet.getData()), packet.getLength());
        return true;
    }
    std::vector<bool> established;
    std::vector<Bytes> packets;
};

// Stores whatever arrives on the client's UDP socket; a failed recv adds nothing.
struct DatagramReader final : SocketListener {
    void onSocketRead() override {
        char buffer[4096];
        const ssize_t got = recv(handle, buffer, sizeof buffer, 0);
        if (got >= 0) received.emplace_back(buffer, static_cast<size_t>(got));
    }
    int handle = -1;
    std::vector<Bytes> received;
};

// Builds a proxy record on loopback; an empty user name makes an anonymous record.
ProxyInfo proxyAt(uint16_t port, const std::string &user = "", const std::string &passwd = "") {
    ProxyInfo info;
    info.host = "127.0.0.1";
    info.port = port;
    info.user = user;
    info.passwd = passwd;
    return info;
}

// Two-byte big-endian length that prefixes each tunnel frame: 26 gives bytes 0x00 0x1A.
Bytes u16(size_t value) {
    return Bytes{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

class RealProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without root the test is skipped, because the daemons need a system account and the
        // tunnel a port below 1024; otherwise the event loop the clients run on is started.
        if (geteuid() != 0) GTEST_SKIP() << "needs root for the proxies' accounts and ports";
        startEventLoop();
    }
    // Closes every socket the event loop holds, so nothing from one test reacts in the next.
    void TearDown() override { closeAllSockets(); }

    // One attempt in test mode; what the listener heard once it settled.
    static std::vector<bool> socksTestMode(SocksProxy &client, const ProxyInfo &proxy,
                                           Outcomes &outcomes) {
        client.setListener(&outcomes);
        client.start(proxy, -1);
        pumpUntil([&] { return !outcomes.established.empty(); });
        // The short pump after the first report gives a second report time to show up, so callers
        // can assert exactly one.
        pumpFor(50);
        return outcomes.established;
    }
};

TEST_F(RealProxyTest, SocksWithoutAuthenticationRelaysDatagramsBothWays) {
    auto dante = ProxyDaemon::startDante("none");
    ASSERT_TRUE(dante) << "danted did not start";
    {
        SocksProxy probe;
        Outcomes heard;
        // A -1 UDP handle ends after the handshake, so this only proves the daemon answers the
        // greeting.
        EXPECT_EQ(socksTestMode(probe, proxyAt(dante->port()), heard), std::vector<bool>{true});
    }

    // The echo socket binds loopback with port 0; getsockname then reads the port the kernel
    // chose, which the relay header must name.
    const int echo = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in echoAddress{};
    echoAddress.sin_family = AF_INET;
    echoAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof echoAddress;
    bind(echo, reinterpret_cast<sockaddr *>(&echoAddress), sizeof echoAddress);
    getsockname(echo, reinterpret_cast<sockaddr *>(&echoAddress), &length);

    DatagramReader udp;
    udp.handle = createSocket(SocketType::Datagram, &udp);
    SocksProxy socks;
    Outcomes outcomes;
    socks.setListener(&outcomes);
    // With a real UDP socket the client also asks for a relay and points that socket at it.
    ASSERT_TRUE(socks.start(proxyAt(dante->port()), udp.handle));
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.established.empty(); })) << dante->output();
    ASSERT_EQ(outcomes.established, std::vector<bool>{true});

    // Every datagram to a SOCKS5 relay starts with two reserved zero bytes, fragment 0 and address
    // type 1 for IPv4, then the destination address and port, both already in network order.
    Bytes header("\x00\x00\x00\x01", 4);
    header.append(reinterpret_cast<const char *>(&echoAddress.sin_addr.s_addr), 4);
    header.append(reinterpret_cast<const char *>(&echoAddress.sin_port), 2);
    const Bytes request = header + "ping through the relay";
    send(udp.handle, request.data(), request.size(), 0);

    char buffer[256];
    sockaddr_in relay{};
    Bytes atEcho;
    // Polls the echo socket without blocking between pumps; the relay's source address is kept so
    // the reply goes back through it.
    ASSERT_TRUE(pumpUntil([&] {
        length = sizeof relay;
        const ssize_t got = recvfrom(echo, buffer, sizeof buffer, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&relay), &length);
        if (got > 0) atEcho.assign(buffer, static_cast<size_t>(got));
        return got > 0;
    }));
    EXPECT_EQ(atEcho, "ping through the relay");
    sendto(echo, "pong", 4, 0, reinterpret_cast<sockaddr *>(&relay), length);
    ASSERT_TRUE(pumpUntil([&] { return !udp.received.empty(); }));
    EXPECT_EQ(udp.received[0], header + "pong") << "relay header 00 00 00 01, then the sender";
    close(echo);
}

TEST_F(RealProxyTest, SocksUserNameAndPasswordAreCheckedByTheProxy) {
    // The daemon's username method checks the credentials against this system account.
    SystemAccount account(kUser, kPassword);
    ASSERT_TRUE(account.ok()) << "could not make the throwaway account";
    auto dante = ProxyDaemon::startDante("username");
    ASSERT_TRUE(dante) << "danted did not start";

    struct Case {
        const char *name;
        const char *user;
        const char *passwd;
        bool ok;
        ProxyFailure failure;
    };
    // With an empty user name the client offers only the no-authentication method, which a daemon
    // requiring a user name refuses at the greeting instead of at the password step.
    const Case cases[] = {
        {"right password", kUser, kPassword, true, ProxyFailure::None},
        {"wrong password", kUser, "wrong", false, ProxyFailure::AuthRefused},
        {"no user name: no acceptable method", "", "", false, ProxyFailure::MethodRefused},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        SocksProxy client;
        Outcomes heard;
        EXPECT_EQ(socksTestMode(client, proxyAt(dante->port(), each.user, each.passwd), heard),
                  std::vector<bool>{each.ok})
            << dante->output();
        EXPECT_EQ(client.failure(), each.failure);
    }
}

TEST_F(RealProxyTest, ProxyThatIsDownFailsOnce) {
    SocksProxy socks;
    Outcomes heardSocks;
    // The proxy port has no listener, so the connect itself fails and each client must report
    // false exactly once.
    EXPECT_EQ(socksTestMode(socks, proxyAt(freeTcpPort()), heardSocks), std::vector<bool>{false});
    EXPECT_EQ(socks.failure(), ProxyFailure::ConnectFailed);

    HttpProxy http;
    Outcomes heardHttp;
    http.setListener(&heardHttp);
    http.start("127.0.0.1", proxyAt(freeTcpPort()));
    ASSERT_TRUE(pumpUntil([&] { return !heardHttp.established.empty(); }));
    pumpFor(50);
    EXPECT_EQ(heardHttp.established, std::vector<bool>{false});
}

class RealHttpProxyTest : public RealProxyTest {
protected:
    void SetUp() override {
        RealProxyTest::SetUp();
        // A skip in the base SetUp only marks the test, so returning here stops the tunnel from
        // binding its port without root.
        if (IsSkipped()) return;
        std::string error;
        ASSERT_TRUE(tunnel.open(HttpProxy::kTunnelPort, error)) << error;
        // Each datagram that reaches the tunnel is sent back reversed, so the answer differs from
        // what was sent.
        tunnel.setReceiver([this](const uint8_t *data, size_t length, const sockaddr_in &from) {
            Bytes answer(reinterpret_cast<const char *>(data), length);
            std::reverse(answer.begin(), answer.end());
            tunnel.sendTo(reinterpret_cast<const uint8_t *>(answer.data()), answer.size(), from);
        });
    }

    // Drops anything the tunnel would send over plain UDP, so only the stream path carries
    // answers.
    struct NoUdp final : DatagramSender {
        void sendTo(const uint8_t *, size_t, const sockaddr_in &) override {}
    } noUdp;
    FaultInjector faults{0, 0, 1};
    HttpTunnel tunnel{faults, noUdp};
};

TEST_F(RealHttpProxyTest, TunnelCarriesFramesBothWays) {
    auto tinyproxy = ProxyDaemon::startTinyproxy(kUser, kPassword);
    ASSERT_TRUE(tinyproxy) << "tinyproxy did not start";
    HttpProxy http;
    Outcomes outcomes;
    http.setListener(&outcomes);
    ASSERT_TRUE(http.start("127.0.0.1", proxyAt(tinyproxy->port(), kUser, kPassword)));
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.established.empty(); })) << tinyproxy->output();
    ASSERT_EQ(outcomes.established, std::vector<bool>{true});

    const Bytes datagram = "0123456789abcdefghijklmnop";
    // Two frames in one write: the 26-byte datagram and a 5-byte one.
    const Bytes frames = u16(datagram.size()) + datagram + u16(5) + "short";
    send(http.socket(), frames.data(), frames.size(), 0);
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.packets.empty(); }));
    pumpFor(50);
    // Only the reversed 26-byte answer arrives; the 5-byte one is under the 20 bytes the client
    // needs before it hands a frame on, as the fake-proxy frame test shows with 19.
    EXPECT_EQ(outcomes.packets, std::vector<Bytes>{"ponmlkjihgfedcba9876543210"})
        << "the short answer is skipped";
}

TEST_F(RealHttpProxyTest, MissingOrWrongCredentialsFailOnce) {
    auto tinyproxy = ProxyDaemon::startTinyproxy(kUser, kPassword);
    ASSERT_TRUE(tinyproxy) << "tinyproxy did not start";
    struct Case {
        const char *name;
        const char *user;
        const char *passwd;
    };
    // The daemon answers 407 when no credentials come and 401 for a wrong password; the client
    // gives the same failure for both.
    const Case cases[] = {
        {"no credentials: 407", "", ""},
        {"wrong password: 401", kUser, "wrong"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        HttpProxy http;
        Outcomes heard;
        http.setListener(&heard);
        http.start("127.0.0.1", proxyAt(tinyproxy->port(), each.user, each.passwd));
        ASSERT_TRUE(pumpUntil([&] { return !heard.established.empty(); }));
        // Pumping past the first report catches any second one before the counts are checked.
        pumpFor(50);
        EXPECT_EQ(heard.established, std::vector<bool>{false});
        EXPECT_EQ(http.failure(), ProxyFailure::TunnelRefused);
    }
}

}  // namespace

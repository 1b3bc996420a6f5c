// The proxy clients, and the session through them to the test server, against real
// proxies on loopback: dante for SOCKS5, tinyproxy for HTTP CONNECT. Needs root (a
// throwaway account for dante's username method, and the tunnel's port 443, which
// is why everything that binds it is in this one program); skipped otherwise.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/packet.h"
#include "core/proxy.h"
#include "core/records.h"
#include "core/udp_session.h"
#include "server/fault_injector.h"
#include "server/http_tunnel.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/loopback.h"
#include "tests/support/packet_outcomes.h"
#include "tests/support/proxy_at.h"
#include "tests/support/proxy_daemons.h"
#include "tests/support/server_process.h"

namespace {

using Bytes = std::string;

// The throwaway account's name: the stem and this process's id.
const std::string kUserName = "talvopx" + std::to_string(getpid());
// kUser points into kUserName's buffer, which lives for the whole program; both are
// namespace-scope and initialised in declaration order within this file, so kUser never sees an
// empty string.
const char *const kUser = kUserName.c_str();
// The one password shared by the throwaway account and tinyproxy's Basic authorisation; every
// failure case only has to differ from it.
const char kPassword[] = "Pr0xy-pass";

// Records, in arrival order, every verdict and every packet a proxy client reports, so a test can
// check that establishment was reported exactly once and what came through.
struct Outcomes final : ProxyListener {
    void onEstablished(bool ok) override { established.push_back(ok); }
    // The bytes are copied into a string, so later checks do not depend on the packet outliving
    // the call; every packet is answered with true.
    bool onPacketReceived(UdpInPacket &packet) override {
        packets.emplace_back(reinterpret_cast<const char *>(packet.getData()), packet.getLength());
        return true;
    }
    std::vector<bool> established;
    std::vector<Bytes> packets;
};

// Gathers raw datagrams from a socket that the event loop watches; handle has to be set before any
// read can land here.
struct DatagramReader final : SocketListener {
    void onSocketRead() override {
        char buffer[4096];
        const ssize_t got = recv(handle, buffer, sizeof buffer, 0);
        // A failed recv (negative) is dropped, while a zero-length datagram is kept as an empty
        // string.
        if (got >= 0) received.emplace_back(buffer, static_cast<size_t>(got));
    }
    int handle = -1;
    std::vector<Bytes> received;
};

// This program runs in a network namespace of its own where one can be made (see
// tests/support/own_network.sh), and port 443 is then its alone. Elsewhere port 443
// is one per machine: test runs that need it (builds side by side) take turns while
// they hold this.
class Port443Turn {
public:
    // Every run on the machine opens the same lock file, creating it if needed, and flock with
    // LOCK_EX blocks until no other run holds it. If open fails, fd_ stays negative and the test
    // goes on without waiting its turn.
    Port443Turn() : fd_(open("/tmp/talvo-port-443.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    // Closing the descriptor releases the flock, which lets the next waiting run take port 443.
    ~Port443Turn() {
        if (fd_ >= 0) close(fd_);
    }

private:
    int fd_;
};

// Two-byte big-endian length, the frame prefix the tunnel test sends: u16(26) gives 0x00 0x1A and
// u16(5) gives 0x00 0x05.
Bytes u16(size_t value) {
    return Bytes{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

class RealProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Subclasses call this first and then check IsSkipped(), so a skipped test never opens
        // port 443 or builds a session.
        if (geteuid() != 0) GTEST_SKIP() << "needs root for the proxies' accounts and ports";
        startEventLoop();
    }
    void TearDown() override { closeAllSockets(); }

    // One attempt in test mode; what the listener heard once it settled.
    static std::vector<bool> socksTestMode(SocksProxy &client, const ProxyInfo &proxy,
                                           Outcomes &outcomes) {
        // A socket of -1 attaches no datagram socket, so only the proxy handshake runs.
        client.setListener(&outcomes);
        client.start(proxy, -1);
        // The wait stops at the first verdict. The extra 50 of pumping lets a second, unwanted
        // verdict arrive, and callers compare the result with a one-element vector to catch it.
        pumpUntil([&] { return !outcomes.established.empty(); }, 15000);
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
        EXPECT_EQ(socksTestMode(probe, proxyAt(dante->port()), heard), std::vector<bool>{true});
    }

    const int echo = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel pick a free port, and getsockname then writes the chosen port back
    // into echoAddress for the relay header.
    sockaddr_in echoAddress = loopbackAddress(0);
    socklen_t length = sizeof echoAddress;
    bind(echo, reinterpret_cast<sockaddr *>(&echoAddress), sizeof echoAddress);
    getsockname(echo, reinterpret_cast<sockaddr *>(&echoAddress), &length);

    DatagramReader udp;
    udp.handle = createSocket(SocketType::Datagram, &udp);
    SocksProxy socks;
    Outcomes outcomes;
    socks.setListener(&outcomes);
    ASSERT_TRUE(socks.start(proxyAt(dante->port()), udp.handle));
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.established.empty(); }, 15000)) << dante->output();
    ASSERT_EQ(outcomes.established, std::vector<bool>{true});

    // SOCKS5 UDP header: two zero reserved bytes, fragment 0, address type 1 (IPv4), followed by
    // the echo socket's address and port, already in network order as sockaddr_in holds them.
    Bytes header("\x00\x00\x00\x01", 4);
    header.append(reinterpret_cast<const char *>(&echoAddress.sin_addr.s_addr), 4);
    header.append(reinterpret_cast<const char *>(&echoAddress.sin_port), 2);
    const Bytes request = header + "ping through the relay";
    send(udp.handle, request.data(), request.size(), 0);

    char buffer[256];
    sockaddr_in relay{};
    Bytes atEcho;
    // echo is not registered with the event loop, so it is polled with MSG_DONTWAIT inside the
    // pump. relay receives dante's sending address, which is where the reply must go.
    ASSERT_TRUE(pumpUntil([&] {
        length = sizeof relay;
        const ssize_t got = recvfrom(echo, buffer, sizeof buffer, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&relay), &length);
        if (got > 0) atEcho.assign(buffer, static_cast<size_t>(got));
        return got > 0;
    }));
    EXPECT_EQ(atEcho, "ping through the relay");
    // The reply goes to the relay, not the client, so it can only reach udp.handle through dante.
    sendto(echo, "pong", 4, 0, reinterpret_cast<sockaddr *>(&relay), length);
    ASSERT_TRUE(pumpUntil([&] { return !udp.received.empty(); }));
    // dante wraps the reply in the same header form and names the echo socket as sender, so the
    // header equals the one the request carried.
    EXPECT_EQ(udp.received[0], header + "pong") << "relay header 00 00 00 01, then the sender";
    close(echo);
}

TEST_F(RealProxyTest, SocksUserNameAndPasswordAreCheckedByTheProxy) {
    SystemAccount account("talvopx", kPassword);
    // The account's name is the stem plus this process id; checking it against kUserName makes
    // sure dante will look up the same name the cases send.
    ASSERT_TRUE(account.ok() && account.name() == kUserName) << "no throwaway account";
    auto dante = ProxyDaemon::startDante("username");
    ASSERT_TRUE(dante) << "danted did not start";

    struct Case {
        const char *name;
        const char *user;
        const char *passwd;
        bool ok;
        ProxyFailure failure;
    };
    // With no user name there is no method dante's username setup accepts, so that case must fail
    // at MethodRefused, one step before the AuthRefused of a wrong password.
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
        // failure() tells which step refused, so the three cases stay distinct even though two of
        // them report false.
        EXPECT_EQ(client.failure(), each.failure);
    }
}

TEST_F(RealProxyTest, ProxyThatIsDownFailsOnce) {
    SocksProxy socks;
    Outcomes heardSocks;
    // freeTcpPort gives a port nobody listens on, so the connection is refused; the client must
    // report false once and name ConnectFailed.
    EXPECT_EQ(socksTestMode(socks, proxyAt(freeTcpPort()), heardSocks), std::vector<bool>{false});
    EXPECT_EQ(socks.failure(), ProxyFailure::ConnectFailed);

    HttpProxy http;
    Outcomes heardHttp;
    http.setListener(&heardHttp);
    // The first argument is the host the tunnel is asked for; the proxy itself comes from proxyAt.
    http.start("127.0.0.1", proxyAt(freeTcpPort()));
    ASSERT_TRUE(pumpUntil([&] { return !heardHttp.established.empty(); }, 15000));
    pumpFor(50);
    EXPECT_EQ(heardHttp.established, std::vector<bool>{false});
}

// Adds the server's HTTP tunnel on kTunnelPort and answers each frame it receives with the same
// bytes reversed, so a real answer can be told apart from an echo.
class RealHttpProxyTest : public RealProxyTest {
protected:
    void SetUp() override {
        RealProxyTest::SetUp();
        // A skipped test must not take the port-443 turn or bind the port.
        if (IsSkipped()) return;
        turn = std::make_unique<Port443Turn>();
        std::string error;
        ASSERT_TRUE(tunnel.open(HttpProxy::kTunnelPort, error)) << error;
        tunnel.setReceiver([this](const uint8_t *data, size_t length, const sockaddr_in &from) {
            Bytes answer(reinterpret_cast<const char *>(data), length);
            std::reverse(answer.begin(), answer.end());
            tunnel.sendTo(reinterpret_cast<const uint8_t *>(answer.data()), answer.size(), from);
        });
    }

    // turn is declared before tunnel, so it is destroyed after it: the port is closed before the
    // lock passes to another run.
    std::unique_ptr<Port443Turn> turn;
    // Discards whatever the tunnel hands to plain UDP; only the framed path over the stream is
    // checked here.
    struct NoUdp final : DatagramSender {
        void sendTo(const uint8_t *, size_t, const sockaddr_in &) override {}
    } noUdp;
    FaultInjector faults{0, 0, 1};
    // faults and noUdp are declared above tunnel, so both already exist when tunnel is built with
    // references to them.
    HttpTunnel tunnel{faults, noUdp};
};

TEST_F(RealHttpProxyTest, TunnelCarriesFramesBothWays) {
    auto tinyproxy = ProxyDaemon::startTinyproxy(kUser, kPassword);
    ASSERT_TRUE(tinyproxy) << "tinyproxy did not start";
    HttpProxy http;
    Outcomes outcomes;
    http.setListener(&outcomes);
    ASSERT_TRUE(http.start("127.0.0.1", proxyAt(tinyproxy->port(), kUser, kPassword)));
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.established.empty(); }, 15000))
        << tinyproxy->output();
    ASSERT_EQ(outcomes.established, std::vector<bool>{true});

    const Bytes datagram = "0123456789abcdefghijklmnop";
    // Two frames in one send: 00 1A plus 26 bytes, then 00 05 plus "short", 35 bytes in all. The
    // tunnel has to split them out of a single stream read.
    const Bytes frames = u16(datagram.size()) + datagram + u16(5) + "short";
    // Once CONNECT has succeeded, bytes written to the proxy client's own socket travel unchanged
    // through tinyproxy to the tunnel.
    send(http.socket(), frames.data(), frames.size(), 0);
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.packets.empty(); }));
    // The extra pumping gives a second answer time to arrive, so its absence is actually checked.
    pumpFor(50);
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
    // Both cases are refused by tinyproxy itself, so each must end in one false verdict and
    // TunnelRefused.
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
        ASSERT_TRUE(pumpUntil([&] { return !heard.established.empty(); }, 15000));
        pumpFor(50);
        EXPECT_EQ(heard.established, std::vector<bool>{false});
        EXPECT_EQ(http.failure(), ProxyFailure::TunnelRefused);
    }
}

// ---------------------------------------------------------------------------------
// The session through each proxy to the test server.

class ProxyLoginTest : public RealProxyTest {
protected:
    void SetUp() override {
        RealProxyTest::SetUp();
        if (IsSkipped()) return;
        // The session uses the seeded random and the fake clock, so resends and timeouts happen
        // only when a test advances clock.
        session = std::make_unique<UdpSession>(&link, random, clock);
    }
    void TearDown() override {
        // The session goes first, before the base closes every socket it might still be using.
        session.reset();
        RealProxyTest::TearDown();
    }

    void selectProxy(uint8_t type, uint16_t port, const std::string &user = "",
                     const std::string &passwd = "") {
        link.options.flags |= OPT_USE_PROXY;
        link.options.proxyType = type;
        // Entries are kept per proxy type, so each case overwrites only the settings of the type
        // it selects.
        ProxyInfo &proxy = link.options.proxies[type];
        proxy = proxyAt(port, user, passwd);
        proxy.resolve = 1;
    }
    // The next call the link passes on to the user interface; silence moves the
    // clock, standing in for the main window's 10-second scan.
    std::string nextCall() {
        const size_t before = ui.calls.size();
        // Up to kMaxSends + 1 scans. Each scan waits 300 for a new call; if none comes, it moves
        // the clock one resend period and runs the queue check, which resends or times out what is
        // pending.
        for (int scans = 0; scans <= UdpSession::kMaxSends; ++scans) {
            if (pumpUntil([&] { return ui.calls.size() > before; }, 300)) break;
            clock.advance(UdpSession::kResendSeconds);
            session->checkSendQueue();
        }
        // Returns the first call after the ones already seen, or "nothing" if every scan stayed
        // silent.
        return ui.calls.size() > before ? ui.calls[before] : "nothing";
    }
    // The proxy's verdict; checking a password against the system's accounts can
    // take a while on a busy machine.
    std::string connect(uint16_t serverPort) {
        // Clearing first makes ui.calls[0] the verdict of this connect, not a leftover from the
        // previous case.
        ui.calls.clear();
        link.options.port = serverPort;
        session->connect("127.0.0.1", serverPort);
        pumpUntil([&] { return !ui.calls.empty(); }, 15000);
        return ui.calls.empty() ? "nothing" : ui.calls[0];
    }
    // Registration and login, each tried again while the lossy line eats them.
    void registerAndLogIn() {
        uint32_t uin = 0;
        for (int attempt = 0; attempt < 10 && uin == 0; ++attempt) {
            // Every registration attempt starts again from uin 0.
            link.myInfo.qid.uin = 0;
            link.myInfo.passwd = "secret";
            session->registerNewUin(link.myInfo);
            const std::string call = nextCall();
            // rfind with position 0 is a prefix test; substr(9) skips the nine characters of
            // "onNewUIN " to reach the number.
            if (call.rfind("onNewUIN ", 0) == 0) uin = std::stoul(call.substr(9));
        }
        ASSERT_NE(uin, 0u) << "no registration got through";
        link.myInfo.qid.uin = uin;
        std::string call;
        // A lost request or reply shows up as some other call, such as a timeout, so the loop
        // repeats until an actual login reply arrives.
        for (int attempt = 0; attempt < 10 && call.rfind("onLoginReply", 0) != 0; ++attempt) {
            session->login("wrong", STATUS_ONLINE);
            call = nextCall();
        }
        EXPECT_EQ(call, "onLoginReply 2 0") << "a wrong password is told apart";
        call.clear();
        for (int attempt = 0; attempt < 10 && call.rfind("onLoginReply", 0) != 0; ++attempt) {
            session->login("secret", STATUS_ONLINE);
            call = nextCall();
        }
        // The server sees the proxy's side of the relay or the tunnel: 127.0.0.1.
        EXPECT_EQ(call, "onLoginReply 0 2130706433");
    }
    // Keep-alives all at once: each ends acknowledged or timed out, none twice.
    void keepAlivesEachEndOnce() {
        // The session's per-packet outcome lines go to stdout; capturing them lets
        // countPacketOutcomes tally each sequence number and return how many were acknowledged.
        testing::internal::CaptureStdout();
        std::map<uint16_t, int> outcomes;
        // Ten keep-alives are sent; their sequence numbers become the map keys, so the size check
        // below also proves they are all distinct.
        for (int i = 0; i < 10; ++i) outcomes[session->sendKeepAlive()] = 0;
        // The loop ends once the queue is empty or after kMaxSends + 1 resend periods, by which
        // time each keep-alive has been answered or has timed out.
        for (int scans = 0; !session->sendQueue().empty() && scans <= UdpSession::kMaxSends;
             ++scans) {
            pumpFor(200);
            clock.advance(UdpSession::kResendSeconds);
            session->checkSendQueue();
        }
        pumpFor(200);
        const int acked = countPacketOutcomes(testing::internal::GetCapturedStdout(), outcomes);
        EXPECT_EQ(outcomes.size(), 10u);
        for (const auto &[seq, count] : outcomes) EXPECT_EQ(count, 1) << "keep-alive " << seq;
        EXPECT_GT(acked, 0);
    }

    // ui comes before link because link is built with a reference to it; session is a pointer so
    // it can be created in SetUp, after the skip check.
    FakeLinkUi ui;
    ZynLink link{ui};
    SeededRandom random{4321};
    FakeClock clock;
    std::unique_ptr<UdpSession> session;
};

TEST_F(ProxyLoginTest, RegisterAndLogInThroughEachProxyOnALossyLine) {
    SystemAccount account("talvopx", kPassword);
    ASSERT_TRUE(account.ok() && account.name() == kUserName) << "no throwaway account";
    // The server binds kTunnelPort through --http-port, so the turn is taken before it starts and
    // kept until the test ends.
    Port443Turn turn;
    // The server drops a share of packets (0.2) with a fixed seed; that is why registration and
    // login are retried.
    ServerProcess server(TALVO_SERVER_PATH, {"--loss", "0.2", "--seed", "11", "--http-port",
                                             std::to_string(HttpProxy::kTunnelPort)});
    ASSERT_TRUE(server.waitUntilListening()) << server.output();

    struct Route {
        const char *name;
        std::function<std::unique_ptr<ProxyDaemon>()> start;
        uint8_t type;
        const char *user;
        const char *passwd;
    };
    const Route routes[] = {
        {"SOCKS5", [] { return ProxyDaemon::startDante("none"); }, PROXY_SOCKS5, "", ""},
        {"SOCKS5 with user name and password", [] { return ProxyDaemon::startDante("username"); },
         PROXY_SOCKS5, kUser, kPassword},
        {"HTTP", [] { return ProxyDaemon::startTinyproxy(); }, PROXY_HTTP, "", ""},
        {"HTTP with Basic authorisation",
         [] { return ProxyDaemon::startTinyproxy(kUser, kPassword); }, PROXY_HTTP, kUser,
         kPassword},
    };
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        // Each route starts its own daemon, which goes away at the end of the iteration.
        auto proxy = route.start();
        ASSERT_TRUE(proxy) << "the proxy did not start";
        selectProxy(route.type, proxy->port(), route.user, route.passwd);
        ASSERT_EQ(connect(server.port()), "onConnect true") << proxy->output();
        // The local address the session sees through the proxy is loopback, 127.0.0.1.
        EXPECT_EQ(session->localIP(), 0x7F000001u);
        registerAndLogIn();
        keepAlivesEachEndOnce();
        session->logout();
        // Pumping lets the logout leave before this route's proxy daemon is torn down.
        pumpFor(100);
    }
}

TEST_F(ProxyLoginTest, RefusedOrMissingProxyFailsTheConnectionOnce) {
    SystemAccount account("talvopx", kPassword);
    ASSERT_TRUE(account.ok() && account.name() == kUserName) << "no throwaway account";
    // Verbose output is what the last check scans: any login that reached the server would print
    // LOGIN.
    ServerProcess server(TALVO_SERVER_PATH, {"--verbose"});
    ASSERT_TRUE(server.waitUntilListening()) << server.output();
    auto dante = ProxyDaemon::startDante("username");
    auto tinyproxy = ProxyDaemon::startTinyproxy(kUser, kPassword);
    ASSERT_TRUE(dante && tinyproxy) << "the proxies did not start";

    struct Case {
        const char *name;
        uint8_t type;
        uint16_t port;
        const char *user;
        const char *passwd;
    };
    const Case cases[] = {
        {"SOCKS5 wrong password", PROXY_SOCKS5, dante->port(), kUser, "wrong"},
        {"SOCKS5 method refused (05 FF)", PROXY_SOCKS5, dante->port(), "", ""},
        {"SOCKS5 proxy down", PROXY_SOCKS5, freeTcpPort(), "", ""},
        {"HTTP 407", PROXY_HTTP, tinyproxy->port(), "", ""},
        {"HTTP 401", PROXY_HTTP, tinyproxy->port(), kUser, "wrong"},
        {"HTTP proxy down", PROXY_HTTP, freeTcpPort(), "", ""},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        selectProxy(each.type, each.port, each.user, each.passwd);
        // Each case must end in exactly one "onConnect false".
        EXPECT_EQ(connect(server.port()), "onConnect false");
        // A login tried anyway goes nowhere: it times out, the proxy is not told again.
        session->login("secret", STATUS_ONLINE);
        pumpFor(100);
        EXPECT_EQ(ui.calls, std::vector<std::string>{"onConnect false"});
        // Drops the pending login so that its later timeout cannot land among the next case's
        // calls.
        session->clearSendQueue();
    }
    EXPECT_EQ(server.output().find("LOGIN"), std::string::npos) << server.output();
}

}  // namespace

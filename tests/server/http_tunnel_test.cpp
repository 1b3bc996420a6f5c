#include "server/http_tunnel.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback.h"

namespace {

using Bytes = std::string;

struct RecordingSender final : DatagramSender {
    void sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) override {
        sent.emplace_back(reinterpret_cast<const char *>(data), length);
        ports.push_back(ntohs(to.sin_port));
    }
    std::vector<Bytes> sent;
    std::vector<uint16_t> ports;
};

Bytes frame(const Bytes &datagram) {
    Bytes out;
    out += static_cast<char>(datagram.size() >> 8);
    out += static_cast<char>(datagram.size() & 0xFF);
    return out + datagram;
}

class HttpTunnelTest : public ::testing::Test {
protected:
    void SetUp() override {
        startEventLoop();
        std::string error;
        ASSERT_TRUE(tunnel.open(0, error)) << error;
        tunnel.setReceiver([this](const uint8_t *data, size_t length, const sockaddr_in &from) {
            received.emplace_back(reinterpret_cast<const char *>(data), length);
            senders.push_back(from);
        });
    }
    int connectClient() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to = loopbackAddress(tunnel.port());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
        EXPECT_TRUE(pumpUntil([&] { return tunnel.connectionCount() > 0; }));
        return fd;
    }
    static sockaddr_in ownAddress(int fd) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        return address;
    }

    // True once the server side closed the connection.
    static bool closedByServer(int fd) {
        return pumpUntil([&] {
            char byte;
            return recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
        });
    }

    FaultInjector faults{0, 0, 1};
    RecordingSender udp;
    FakeClock clock;
    HttpTunnel tunnel{faults, udp, clock};
    std::vector<Bytes> received;
    std::vector<sockaddr_in> senders;
};

TEST_F(HttpTunnelTest, FramesBecomeDatagramsFromTheConnectionsAddress) {
    const int client = connectClient();
    const Bytes stream = frame(Bytes(20, 'a')) + frame("") + frame(Bytes(300, 'b'));
    send(client, stream.data(), stream.size() - 100, 0);
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 2; }));
    pumpFor(20);
    EXPECT_EQ(received.size(), 2u) << "the third frame is not complete yet";
    send(client, stream.data() + stream.size() - 100, 100, 0);
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (std::vector<Bytes>{Bytes(20, 'a'), "", Bytes(300, 'b')}));
    EXPECT_EQ(senders[0].sin_port, ownAddress(client).sin_port);
    close(client);
}

TEST_F(HttpTunnelTest, AnswersToAConnectionAreFramedAndOthersGoByUdp) {
    const int client = connectClient();
    const Bytes ping(24, 'p');
    send(client, frame(ping).data(), frame(ping).size(), 0);
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 1; }));

    const Bytes answer(40, 'r');
    tunnel.sendTo(reinterpret_cast<const uint8_t *>(answer.data()), answer.size(), senders[0]);
    sockaddr_in elsewhere = senders[0];
    elsewhere.sin_port = htons(ntohs(elsewhere.sin_port) ^ 1);
    tunnel.sendTo(reinterpret_cast<const uint8_t *>(answer.data()), answer.size(), elsewhere);
    EXPECT_EQ(udp.sent, std::vector<Bytes>{answer});

    Bytes got;
    ASSERT_TRUE(pumpUntil([&] {
        char chunk[256];
        const ssize_t n = recv(client, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) got.append(chunk, static_cast<size_t>(n));
        return got.size() >= frame(answer).size();
    }));
    EXPECT_EQ(got, frame(answer));

    close(client);
    ASSERT_TRUE(pumpUntil([&] { return tunnel.connectionCount() == 0; }));
    tunnel.sendTo(reinterpret_cast<const uint8_t *>(answer.data()), answer.size(), senders[0]);
    EXPECT_EQ(udp.sent.size(), 2u) << "a closed connection's address is a UDP address again";
}

TEST_F(HttpTunnelTest, FramesPassTheFaultInjector) {
    FaultInjector lossy(1.0, 0, 1);
    RecordingSender none;
    HttpTunnel dropping(lossy, none);
    std::string error;
    ASSERT_TRUE(dropping.open(0, error));
    int heard = 0;
    dropping.setReceiver([&](const uint8_t *, size_t, const sockaddr_in &) { ++heard; });
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = loopbackAddress(dropping.port());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    const Bytes bytes = frame(Bytes(20, 'x'));
    send(fd, bytes.data(), bytes.size(), 0);
    pumpFor(100);
    EXPECT_EQ(heard, 0);
    close(fd);
}

// A connection that never speaks is closed soon; one that spoke lives as long as a
// session may be silent (a client behind a proxy sends a keep-alive every 120 s).
TEST_F(HttpTunnelTest, SilentConnectionsAreClosed) {
    const int mute = connectClient();
    const int talker = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = loopbackAddress(tunnel.port());
    ASSERT_EQ(connect(talker, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    ASSERT_TRUE(pumpUntil([&] { return tunnel.connectionCount() == 2; }));
    const Bytes hello = frame(Bytes(24, 'h'));
    send(talker, hello.data(), hello.size(), 0);
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 1; }));

    clock.advance(HttpTunnel::kFirstFrameSeconds - 1);
    tunnel.tick();
    EXPECT_EQ(tunnel.connectionCount(), 2u);
    clock.advance(1);
    tunnel.tick();
    EXPECT_EQ(tunnel.connectionCount(), 1u);
    EXPECT_TRUE(closedByServer(mute));

    clock.advance(TestServer::kIdleSeconds - HttpTunnel::kFirstFrameSeconds);
    tunnel.tick();
    EXPECT_EQ(tunnel.connectionCount(), 1u);
    clock.advance(HttpTunnel::kFirstFrameSeconds + 1);
    tunnel.tick();
    EXPECT_EQ(tunnel.connectionCount(), 0u);
    EXPECT_TRUE(closedByServer(talker));
    close(mute);
    close(talker);
}

TEST_F(HttpTunnelTest, ConnectionsBeyondTheCapAreClosedAtOnce) {
    std::vector<int> clients;
    sockaddr_in to = loopbackAddress(tunnel.port());
    for (size_t i = 0; i <= HttpTunnel::kMaxConnections; ++i) {
        clients.push_back(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(connect(clients.back(), reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
        // Taken before the next, so that the listen queue never fills.
        if (i < HttpTunnel::kMaxConnections) {
            ASSERT_TRUE(pumpUntil([&] { return tunnel.connectionCount() == i + 1; }));
        }
    }
    EXPECT_TRUE(closedByServer(clients.back()));
    EXPECT_EQ(tunnel.connectionCount(), HttpTunnel::kMaxConnections);
    for (int fd : clients) close(fd);
}

// With every descriptor in use a waiting connection is still taken and closed, so
// the listener stops waking the loop.
TEST_F(HttpTunnelTest, NoDescriptorLeftRefusesTheConnection) {
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 4096);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> filler;
    for (int fd; (fd = dup(client)) >= 0;) filler.push_back(fd);
    // Room for nothing but what is open now.
    sockaddr_in to = loopbackAddress(tunnel.port());
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    const bool closed = closedByServer(client);
    for (int fd : filler) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(closed);
    EXPECT_EQ(tunnel.connectionCount(), 0u);
    close(client);
}

TEST_F(HttpTunnelTest, PortInUseIsAClearError) {
    FaultInjector none(0, 0, 1);
    HttpTunnel second(none, udp);
    std::string error;
    EXPECT_FALSE(second.open(tunnel.port(), error));
    EXPECT_NE(error.find("cannot listen on TCP port"), std::string::npos);
}

}  // namespace

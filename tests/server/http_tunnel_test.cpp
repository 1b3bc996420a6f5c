#include "server/http_tunnel.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/event_loop.h"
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

    FaultInjector faults{0, 0, 1};
    RecordingSender udp;
    HttpTunnel tunnel{faults, udp};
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

TEST_F(HttpTunnelTest, PortInUseIsAClearError) {
    FaultInjector none(0, 0, 1);
    HttpTunnel second(none, udp);
    std::string error;
    EXPECT_FALSE(second.open(tunnel.port(), error));
    EXPECT_NE(error.find("cannot listen on TCP port"), std::string::npos);
}

}  // namespace

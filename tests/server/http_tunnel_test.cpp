#include "server/http_tunnel.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "server/server_socket.h"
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

    static void sendAll(int fd, const Bytes &bytes) {
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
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

// A connection that keeps sending gets a share of each turn of the loop, not all of
// it: a datagram that came after its frames is still heard before the last of them.
TEST_F(HttpTunnelTest, AFloodOfFramesDoesNotHoldUpTheUdpSocket) {
    ServerSocket socket(faults);
    std::string error;
    ASSERT_TRUE(socket.open(0, error)) << error;
    std::string heard;  // 't' for a frame, 'u' for a datagram, in the order handled
    socket.setReceiver([&](const uint8_t *, size_t, const sockaddr_in &) { heard += 'u'; });
    tunnel.setReceiver([&](const uint8_t *, size_t, const sockaddr_in &) { heard += 't'; });

    const int client = connectClient();
    constexpr size_t kFrames = 20000;
    Bytes flood;
    for (size_t i = 0; i < kFrames; ++i) flood += frame("");
    // 40 kB: the kernel holds all of it before the loop turns.
    sendAll(client, flood);
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = loopbackAddress(socket.port());
    const char keepAlive[28] = {};
    ASSERT_EQ(sendto(udp, keepAlive, sizeof keepAlive, 0, reinterpret_cast<const sockaddr *>(&to),
                     sizeof to),
              static_cast<ssize_t>(sizeof keepAlive));

    ASSERT_TRUE(pumpUntil([&] { return heard.size() == kFrames + 1; }));
    EXPECT_LT(heard.find('u'), kFrames) << "every frame went before the datagram";
    close(udp);
    close(client);
}

// However the reads cut the stream, every whole frame is handled once the sender
// falls silent, none left waiting for bytes that never come.
TEST_F(HttpTunnelTest, EveryFrameOfOneWriteIsHandledThenSilence) {
    const struct Case {
        size_t frames;
        size_t bytesEach;
    } cases[] = {
        {2049, 0},   // one more empty frame than a 4 kB read holds
        {5, 4094},   // each frame a read's worth, the next one's length straddling
        {3, 65535},  // frames longer than many reads
        {1000, 37},  // frame boundaries falling anywhere in a read
    };
    for (const Case &c : cases) {
        received.clear();
        const int client = connectClient();
        Bytes stream;
        for (size_t i = 0; i < c.frames; ++i) stream += frame(Bytes(c.bytesEach, 'f'));
        std::thread writer([&] { sendAll(client, stream); });
        const bool all = pumpUntil([&] { return received.size() == c.frames; });
        writer.join();
        pumpFor(20);
        EXPECT_TRUE(all) << c.frames << " frames of " << c.bytesEach << ": " << received.size();
        EXPECT_EQ(received.size(), c.frames);
        close(client);
        ASSERT_TRUE(pumpUntil([&] { return tunnel.connectionCount() == 0; }));
    }
}

// A client that sends without reading what it is answered is closed once more than
// kMaxWaitingBytes wait for it, whether the answers came while its frames were
// handled or later; a client that reads the same answers, and UDP clients, go on.
TEST_F(HttpTunnelTest, AConnectionThatDoesNotReadIsClosedPastTheCap) {
    const Bytes answer(60000, 'a');
    tunnel.setReceiver([&](const uint8_t *data, size_t length, const sockaddr_in &from) {
        received.emplace_back(reinterpret_cast<const char *>(data), length);
        senders.push_back(from);
        if (length > 0)
            tunnel.sendTo(reinterpret_cast<const uint8_t *>(answer.data()), answer.size(), from);
    });
    // No bigger a window than a slow reader's, so that the answers wait on our side.
    const auto deafClient = [&] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to = loopbackAddress(tunnel.port());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
        return fd;
    };

    // Answered while its frames are handled: closed at the end of them.
    const int deaf = deafClient();
    const int reader = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = loopbackAddress(tunnel.port());
    ASSERT_EQ(connect(reader, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    ASSERT_TRUE(pumpUntil([&] { return tunnel.connectionCount() == 2; }));
    size_t answeredDeaf = 0;
    size_t readerFrames = 0;
    size_t readBytes = 0;
    const auto readerHasAll = [&] {
        char chunk[65536];
        for (ssize_t n; (n = recv(reader, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
            readBytes += static_cast<size_t>(n);
        return readBytes == readerFrames * frame(answer).size();
    };
    for (int i = 0; i < 400 && tunnel.connectionCount() == 2; ++i) {
        sendAll(deaf, frame("x"));
        sendAll(reader, frame("r"));
        ++readerFrames;
        ASSERT_TRUE(pumpUntil([&] { return received.size() == 2 * readerFrames; }));
        answeredDeaf += answer.size();
        ASSERT_TRUE(pumpUntil(readerHasAll));
    }
    EXPECT_EQ(tunnel.connectionCount(), 1u)
        << "never closed after " << answeredDeaf << " bytes of answers";
    EXPECT_GT(answeredDeaf, HttpTunnel::kMaxWaitingBytes);
    sendAll(reader, frame("r"));
    ++readerFrames;
    EXPECT_TRUE(pumpUntil(readerHasAll)) << "the reader stays";
    sockaddr_in elsewhere = loopbackAddress(1);
    tunnel.sendTo(reinterpret_cast<const uint8_t *>(answer.data()), 8, elsewhere);
    EXPECT_EQ(udp.sent.size(), 1u);
    close(deaf);

    // Answered from outside its frames (a message relayed to it): marked only, and
    // closed at the next tick.
    const int later = deafClient();
    ASSERT_TRUE(pumpUntil([&] { return tunnel.connectionCount() == 2; }));
    received.clear();
    senders.clear();
    sendAll(later, frame(""));
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 1; }));
    for (size_t sent = 0; sent <= 2 * HttpTunnel::kMaxWaitingBytes + 8 * 1024 * 1024;
         sent += answer.size()) {
        tunnel.sendTo(reinterpret_cast<const uint8_t *>(answer.data()), answer.size(), senders[0]);
    }
    EXPECT_EQ(tunnel.connectionCount(), 2u) << "not while the sender may still use it";
    tunnel.tick();
    EXPECT_EQ(tunnel.connectionCount(), 1u);
    // What the kernel had taken still arrives, then the end.
    EXPECT_TRUE(pumpUntil([&] {
        char chunk[65536];
        ssize_t n;
        while ((n = recv(later, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
        }
        return n == 0;
    }));
    close(later);
    close(reader);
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

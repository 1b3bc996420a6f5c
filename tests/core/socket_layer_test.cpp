/*
 * Drives the socket layer against plain POSIX sockets on the loopback interface, using layer
 * handles directly as descriptors. Each layer socket reports events to a SocketListener. Recorder
 * counts them and can run a callback, and pumpUntil and pumpFor run the event loop. The cases pin
 * which events arrive and how often: one connect report, write reports only after enableWrite,
 * close after the last data, and no event once a socket is closed, even one already pending.
 * Others cover handing off listening connections, refusing one once while descriptors run out, and
 * a listener deleted inside its own event.
 */
#include "core/socket_layer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/event_loop.h"
#include "tests/support/loopback.h"

namespace {

// Port in host order, or 0 when getsockname fails, so a closed descriptor reads as port 0.
uint16_t localPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// A plain blocking socket of the test's own, outside the layer.
struct RawSocket {
    // Binding with port 0 lets the system pick a free port, read back through port().
    explicit RawSocket(int type) : fd(socket(AF_INET, type | SOCK_CLOEXEC, 0)) {
        sockaddr_in any = loopbackAddress(0);
        bind(fd, reinterpret_cast<sockaddr *>(&any), sizeof any);
    }
    // Adopts a descriptor from accept. The bool only tells this constructor apart from the other
    // one.
    explicit RawSocket(int accepted, bool) : fd(accepted) {}
    ~RawSocket() { closeNow(); }
    // Setting fd to -1 lets a test close early without the destructor closing it again.
    void closeNow() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    uint16_t port() const { return localPort(fd); }
    void sendTo(uint16_t port, const std::string &bytes) const {
        sockaddr_in to = loopbackAddress(port);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }
    int fd;
};

// Each handler counts its event before running the callback, so a callback already sees its own
// event counted.
struct Recorder final : SocketListener {
    void onSocketRead() override {
        ++reads;
        if (onRead) onRead();
    }
    void onSocketConnect(bool ok) override {
        connects.push_back(ok);
        if (onConnect) onConnect();
    }
    void onSocketWrite() override {
        ++writes;
        if (onWrite) onWrite();
    }
    void onSocketClose() override { ++closes; }

    // Sum of all event kinds, used to check that nothing beyond an expected event arrived.
    int events() const { return reads + writes + closes + static_cast<int>(connects.size()); }

    // Layer handle, set by the test after createSocket or acceptSocket.
    int handle = -1;
    int reads = 0;
    int writes = 0;
    int closes = 0;
    std::vector<bool> connects;
    std::function<void()> onRead, onConnect, onWrite;
};

// Reads without blocking until recv returns 0 at peer close or fails, which includes an empty
// queue.
std::string receiveAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

class SocketLayerTest : public ::testing::Test {
protected:
    void SetUp() override { startEventLoop(); }
    // Sockets and the accept handler outlive a single test, so each test leaves none behind.
    void TearDown() override {
        closeAllSockets();
        setAcceptHandler(nullptr);
    }

    // A connected pair: `client` made by the layer, the server end a raw socket.
    int connectedClient(Recorder &client, RawSocket &listener, int &serverEnd) {
        // The raw listener must be listening before the connect. accept then waits for the layer's
        // connection, and the pump waits for the connect report.
        listen(listener.fd, 5);
        client.handle = createSocket(SocketType::Stream, &client);
        EXPECT_GE(connectSocket(client.handle, loopbackAddress(listener.port())), 0);
        serverEnd = accept(listener.fd, nullptr, nullptr);
        EXPECT_TRUE(pumpUntil([&] { return !client.connects.empty(); }));
        return client.handle;
    }
};

TEST_F(SocketLayerTest, DatagramsAreReportedUntilEachIsRead) {
    Recorder session;
    session.handle = createSocket(SocketType::Datagram, &session);
    ASSERT_GE(session.handle, 0);
    // A datagram socket from createSocket is already bound to a port.
    ASSERT_NE(localPort(session.handle), 0);
    std::vector<std::string> received;
    session.onRead = [&] {
        char buffer[100];
        const ssize_t got = recv(session.handle, buffer, sizeof buffer, 0);
        if (got >= 0) received.emplace_back(buffer, static_cast<size_t>(got));
    };

    RawSocket peer(SOCK_DGRAM);
    peer.sendTo(localPort(session.handle), "one");
    peer.sendTo(localPort(session.handle), "two");
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::string>{"one", "two"}));
    // Pumping on after both reads shows that datagrams already read raise no further read event.
    pumpFor(30);
    EXPECT_EQ(session.reads, 2);
    EXPECT_TRUE(session.connects.empty());
    EXPECT_EQ(session.closes, 0);
}

TEST_F(SocketLayerTest, ConnectSucceedsOnceAndDataFollows) {
    RawSocket listener(SOCK_STREAM);
    Recorder client;
    int serverFd = -1;
    connectedClient(client, listener, serverFd);
    RawSocket server(serverFd, true);
    EXPECT_EQ(client.connects, std::vector<bool>{true});

    std::string got;
    client.onRead = [&] { got += receiveAll(client.handle); };
    send(server.fd, "hello", 5, 0);
    ASSERT_TRUE(pumpUntil([&] { return got == "hello"; }));
    // The extra pump shows connect was reported once and no write came without enableWrite.
    pumpFor(30);
    EXPECT_EQ(client.connects.size(), 1u);
    EXPECT_EQ(client.writes, 0);
    EXPECT_EQ(client.closes, 0);
}

TEST_F(SocketLayerTest, RefusedConnectReportsFailureAndNothingElse) {
    uint16_t closedPort;
    {
        // Binding and closing a socket yields a port that very likely has no listener.
        RawSocket gone(SOCK_STREAM);
        closedPort = gone.port();
    }
    Recorder client;
    client.handle = createSocket(SocketType::Stream, &client);
    const int started = connectSocket(client.handle, loopbackAddress(closedPort));
    // A loopback refusal can come at once, with nothing left to report, so the case is skipped.
    if (started < 0) GTEST_SKIP() << "the refusal came at once";
    ASSERT_TRUE(pumpUntil([&] { return !client.connects.empty(); }));
    pumpFor(50);
    EXPECT_EQ(client.connects, std::vector<bool>{false});
    // The refusal is one failed connect and no other event.
    EXPECT_EQ(client.events(), 1);
}

TEST_F(SocketLayerTest, ConnectOnUnknownHandleFails) {
    // Neither a handle the layer never gave out nor -1 can be connected.
    EXPECT_EQ(connectSocket(12345, loopbackAddress(1)), -1);
    EXPECT_EQ(connectSocket(-1, loopbackAddress(1)), -1);
}

TEST_F(SocketLayerTest, EnableWriteReportsOnceWhileRoomIsLeft) {
    RawSocket listener(SOCK_STREAM);
    Recorder client;
    int serverFd = -1;
    connectedClient(client, listener, serverFd);
    RawSocket server(serverFd, true);

    pumpFor(30);
    EXPECT_EQ(client.writes, 0) << "write readiness was not asked for";
    // enableWrite asks for one write report. Although the socket stays writable, no second report
    // comes until enableWrite is called again.
    enableWrite(client.handle);
    ASSERT_TRUE(pumpUntil([&] { return client.writes == 1; }));
    pumpFor(30);
    EXPECT_EQ(client.writes, 1);

    enableWrite(client.handle);
    ASSERT_TRUE(pumpUntil([&] { return client.writes == 2; }));
    pumpFor(30);
    EXPECT_EQ(client.writes, 2);
}

TEST_F(SocketLayerTest, WriterThatFillsTheBufferHearsAgainWhenThereIsRoom) {
    RawSocket listener(SOCK_STREAM);
    Recorder client;
    int serverFd = -1;
    connectedClient(client, listener, serverFd);
    RawSocket server(serverFd, true);

    size_t sent = 0;
    // Sends until send fails, leaving the send buffer full. MSG_NOSIGNAL keeps a closed peer from
    // raising SIGPIPE.
    client.onWrite = [&] {
        const std::string chunk(65536, 'x');
        for (;;) {
            const ssize_t n = send(client.handle, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
    };
    enableWrite(client.handle);
    ASSERT_TRUE(pumpUntil([&] { return client.writes == 1; }));
    pumpFor(30);
    EXPECT_EQ(client.writes, 1) << "nothing was drained, so no room yet";

    size_t drained = 0;
    // Draining the server side frees room, and the layer must report writable a second time with
    // no new enableWrite.
    ASSERT_TRUE(pumpUntil([&] {
        drained += receiveAll(server.fd).size();
        return client.writes == 2;
    }));
    EXPECT_GT(sent, 0u);
}

TEST_F(SocketLayerTest, PeerCloseIsReportedOnceAfterTheLastBytes) {
    RawSocket listener(SOCK_STREAM);
    Recorder client;
    int serverFd = -1;
    connectedClient(client, listener, serverFd);
    RawSocket server(serverFd, true);

    std::string got;
    int closesSeenAtLastRead = -1;
    client.onRead = [&] {
        got += receiveAll(client.handle);
        // Records the close count at each read, to show the last bytes came before the close
        // report.
        closesSeenAtLastRead = client.closes;
    };
    send(server.fd, "bye", 3, 0);
    // Sending then closing at once lets data and end of stream reach the client together.
    server.closeNow();
    ASSERT_TRUE(pumpUntil([&] { return client.closes == 1; }));
    pumpFor(50);
    EXPECT_EQ(got, "bye");
    EXPECT_EQ(closesSeenAtLastRead, 0);
    EXPECT_EQ(client.closes, 1);
}

TEST_F(SocketLayerTest, ClosedHandlesAreIgnored) {
    Recorder session;
    const int handle = createSocket(SocketType::Datagram, &session);
    ASSERT_GE(handle, 0);
    const uint16_t port = localPort(handle);
    // After closeSocket, further closes, enableWrite and acceptSocket on the handle, and calls
    // with -1, must have no effect.
    closeSocket(handle);
    closeSocket(handle);
    enableWrite(handle);
    enableWrite(-1);
    closeSocket(-1);
    EXPECT_EQ(acceptSocket(handle, &session), -1);

    RawSocket peer(SOCK_DGRAM);
    // The old port is read before closing, so this datagram is aimed where the socket was.
    peer.sendTo(port, "late");
    pumpFor(50);
    EXPECT_EQ(session.events(), 0);
}

TEST_F(SocketLayerTest, ListeningSocketShowsItsPortAndHandsConnectionsToTheAcceptHandler) {
    // The accept handler is a lambda without captures, so what it needs is kept in statics.
    static std::vector<std::string> names;
    static Recorder *serverSide;
    static int listenHandle;
    names.clear();
    Recorder server;
    serverSide = &server;
    // The handler gets the listening handle and the name given to createListenSocket, and takes
    // the connection by calling acceptSocket itself.
    setAcceptHandler([](int handle, const std::string &name) {
        names.push_back(name);
        EXPECT_EQ(handle, listenHandle);
        serverSide->handle = acceptSocket(handle, serverSide);
        EXPECT_GE(serverSide->handle, 0);
    });
    listenHandle = createListenSocket("chat");
    ASSERT_GE(listenHandle, 0);
    const uint16_t port = localPort(listenHandle);
    ASSERT_NE(port, 0);
    int listening = 0;
    socklen_t length = sizeof listening;
    // SO_ACCEPTCONN reads 1 only on a socket in listening state.
    getsockopt(listenHandle, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length);
    EXPECT_EQ(listening, 1);

    std::string got;
    server.onRead = [&] { got += receiveAll(server.handle); };
    RawSocket client(SOCK_STREAM);
    sockaddr_in to = loopbackAddress(port);
    ASSERT_EQ(connect(client.fd, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    send(client.fd, "hi", 2, 0);
    ASSERT_TRUE(pumpUntil([&] { return got == "hi"; }));
    EXPECT_EQ(names, std::vector<std::string>{"chat"});
    EXPECT_TRUE(server.connects.empty()) << "accepted sockets report no connect";

    client.closeNow();
    ASSERT_TRUE(pumpUntil([&] { return server.closes == 1; }));
    EXPECT_EQ(acceptSocket(server.handle, &server), -1) << "not a listening socket";
}

TEST_F(SocketLayerTest, ConnectionNobodyAcceptsIsRefused) {
    // No accept handler is set, so the layer must end the incoming connection, and the client's
    // recv returns 0.
    const int listenHandle = createListenSocket("nobody");
    RawSocket client(SOCK_STREAM);
    sockaddr_in to = loopbackAddress(localPort(listenHandle));
    ASSERT_EQ(connect(client.fd, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    bool ended = false;
    ASSERT_TRUE(pumpUntil([&] {
        char byte;
        ended = recv(client.fd, &byte, 1, MSG_DONTWAIT) == 0;
        return ended;
    }));
}

// Uses up every descriptor the process may open, until it goes.
class DescriptorsUsedUp {
public:
    // Lowers the soft limit to at most 1024 to keep the loop short, then duplicates stderr until
    // dup fails. exhausted is true only when dup failed with EMFILE.
    DescriptorsUsedUp() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 1024);
        setrlimit(RLIMIT_NOFILE, &low);
        for (;;) {
            const int fd = dup(STDERR_FILENO);
            if (fd < 0) {
                exhausted_ = errno == EMFILE;
                break;
            }
            held_.push_back(fd);
        }
    }
    // Frees every held descriptor, then puts the saved limit back.
    ~DescriptorsUsedUp() {
        for (const int fd : held_) close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    bool exhausted() const { return exhausted_; }

private:
    rlimit saved_{};
    bool exhausted_ = false;
    std::vector<int> held_;
};

TEST_F(SocketLayerTest, ConnectionArrivingWhileDescriptorsAreShortIsRefusedOnceNotOverAndOver) {
    static int offers;
    offers = 0;
    static Recorder *serverSide;
    Recorder server;
    serverSide = &server;
    setAcceptHandler([](int handle, const std::string &) {
        ++offers;
        serverSide->handle = acceptSocket(handle, serverSide);
    });
    const int listenHandle = createListenSocket("short");
    sockaddr_in to = loopbackAddress(localPort(listenHandle));
    // server.handle is reset on each call so it shows whether this connection was taken. The pump
    // waits until the handler has been offered it.
    auto connectAndPump = [&](RawSocket &client) {
        server.handle = -1;
        const int before = offers;
        ASSERT_EQ(connect(client.fd, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
        ASSERT_TRUE(pumpUntil([&] { return offers > before; }));
    };
    RawSocket first(SOCK_STREAM), refused(SOCK_STREAM), later(SOCK_STREAM);
    // Taken while descriptors are plenty (which also lets the sanitizers see every type
    // involved while they can still open what they need).
    connectAndPump(first);
    EXPECT_GE(server.handle, 0);
    {
        DescriptorsUsedUp shortage;
        ASSERT_TRUE(shortage.exhausted());
        connectAndPump(refused);
        pumpFor(200);
        EXPECT_EQ(offers, 2) << "the waiting connection was offered again and again";
        // acceptSocket fails while no descriptor is free, leaving the handle at -1.
        EXPECT_EQ(server.handle, -1);
        char byte;
        // The refused connection must be ended, not left waiting, so the client reads end of
        // stream.
        EXPECT_EQ(recv(refused.fd, &byte, 1, MSG_DONTWAIT), 0) << "the caller was not told";
    }
    // With descriptors back, connections are taken as before.
    connectAndPump(later);
    EXPECT_GE(server.handle, 0);
    // offers reaches exactly 3, so the refused connection was never offered again.
    EXPECT_EQ(offers, 3);
}

// Three datagram sockets each with a datagram waiting, so that one wake-up holds
// them all; the first listener to run closes sockets as the case says.
struct PendingTrio {
    Recorder listeners[3];
    RawSocket peer{SOCK_DGRAM};

    PendingTrio() {
        for (Recorder &listener : listeners)
            listener.handle = createSocket(SocketType::Datagram, &listener);
    }
    void sendToAll() {
        for (Recorder &listener : listeners) peer.sendTo(localPort(listener.handle), "x");
        usleep(20000);  // all three are queued before the loop next looks
    }
    // Sum of events over the three listeners.
    int totalEvents() const {
        int total = 0;
        for (const Recorder &listener : listeners) total += listener.events();
        return total;
    }
};

TEST_F(SocketLayerTest, NoEventAfterCloseSocketEvenWhenAlreadyPending) {
    PendingTrio trio;
    for (Recorder &listener : trio.listeners) {
        // Whichever listener runs first closes all three handles, while the other two still have
        // data ready in the same wake-up.
        listener.onRead = [&trio] {
            for (Recorder &each : trio.listeners) closeSocket(each.handle);
        };
    }
    trio.sendToAll();
    ASSERT_TRUE(pumpUntil([&] { return trio.totalEvents() > 0; }));
    pumpFor(50);
    // Exactly one event across all three sockets.
    EXPECT_EQ(trio.totalEvents(), 1);
}

TEST_F(SocketLayerTest, NoEventAfterCloseAllSocketsEvenWhenAlreadyPending) {
    PendingTrio trio;
    // Same case as above, closing through closeAllSockets instead.
    for (Recorder &listener : trio.listeners) listener.onRead = [] { closeAllSockets(); };
    trio.sendToAll();
    ASSERT_TRUE(pumpUntil([&] { return trio.totalEvents() > 0; }));
    pumpFor(50);
    EXPECT_EQ(trio.totalEvents(), 1);
}

TEST_F(SocketLayerTest, ListenerMayCloseItsOwnSocketAndBeDeletedInsideAnEvent) {
    RawSocket listener(SOCK_STREAM);
    // Allocated with new so the read callback can delete it.
    auto *client = new Recorder;
    int serverFd = -1;
    connectedClient(*client, listener, serverFd);
    RawSocket server(serverFd, true);

    bool readSeen = false;
    client->onRead = [&readSeen, client] {
        readSeen = true;
        receiveAll(client->handle);  // unread bytes would turn the close into a reset
        closeSocket(client->handle);
        delete client;  // the write readiness of the same wake-up must not reach it
    };
    // Write readiness is requested and a byte is sent, so read and write are both pending in one
    // wake-up.
    enableWrite(client->handle);
    send(server.fd, "x", 1, 0);
    usleep(20000);
    ASSERT_TRUE(pumpUntil([&] { return readSeen; }));
    pumpFor(50);
    char byte;
    // The server reads end of stream, showing the close went through on the descriptor.
    EXPECT_EQ(recv(server.fd, &byte, 1, MSG_DONTWAIT), 0) << "the socket was closed";
}

}  // namespace

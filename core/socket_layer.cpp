#include "core/socket_layer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <memory>

#include "platform/fd_watch.h"

namespace {

// One registered socket: it owns the descriptor and closes it when deleted, after
// its watch is gone.
class SocketObject : protected FdWatchListener {
public:
    explicit SocketObject(int fd)
        : fd_(fd), watch_(std::make_unique<FdWatch>(fd, static_cast<FdWatchListener &>(*this))) {}
    virtual ~SocketObject() {
        watch_.reset();
        ::close(fd_);
    }
    FdWatch &watch() { return *watch_; }

protected:
    const int fd_;

private:
    std::unique_ptr<FdWatch> watch_;
};

// Turns readiness into listener calls.
class MySocket : public SocketObject {
public:
    MySocket(int fd, SocketListener *listener) : SocketObject(fd), listener_(listener) {}

private:
    void onFdReadable() override {
        if (listener_) listener_->onSocketRead();
    }
    void onFdConnected(int error) override {
        if (listener_) listener_->onSocketConnect(error == 0);
    }
    void onFdWritable() override {
        if (listener_) listener_->onSocketWrite();
    }
    void onFdHangup() override {
        if (listener_) listener_->onSocketClose();
    }

    SocketListener *const listener_;
};

AcceptHandler acceptHandler = nullptr;
// Bumped by every accepted connection, so a listening socket can tell whether the
// accept handler took the waiting one.
unsigned acceptCount = 0;

std::map<int, std::unique_ptr<SocketObject>> &registry() {
    static std::map<int, std::unique_ptr<SocketObject>> sockets;
    return sockets;
}

// A descriptor held back for the process's lifetime, so that a listening socket can
// still take a connection and close it when every other descriptor is in use: left
// waiting, the connection would wake the loop on every turn.
int reserveFd = -1;

void keepReserve() {
    if (reserveFd < 0) reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Accepts the waiting connection only to close it; with no descriptor left, through
// the reserve.
void refuseWaiting(int listenHandle) {
    int refused = ::accept4(listenHandle, nullptr, nullptr, SOCK_CLOEXEC);
    if (refused < 0 && (errno == EMFILE || errno == ENFILE) && reserveFd >= 0) {
        ::close(reserveFd);
        reserveFd = -1;
        refused = ::accept4(listenHandle, nullptr, nullptr, SOCK_CLOEXEC);
        if (refused >= 0) ::close(refused);
        keepReserve();
        return;
    }
    if (refused >= 0) ::close(refused);
}

// Hands waiting connections to the accept handler under its session name.
class ListenSocket : public SocketObject {
public:
    ListenSocket(int fd, std::string sessionName)
        : SocketObject(fd), sessionName_(std::move(sessionName)) {}

private:
    void onFdReadable() override {
        const int handle = fd_;
        const unsigned acceptedBefore = acceptCount;
        if (acceptHandler) acceptHandler(handle, std::string(sessionName_));
        if (acceptCount != acceptedBefore) return;
        // A connection nobody takes (or nobody could, for want of descriptors) would
        // wake the loop on every turn: refuse it.
        auto found = registry().find(handle);
        if (found == registry().end() || found->second.get() != this) return;
        refuseWaiting(handle);
    }

    const std::string sessionName_;
};

// Windows sockets have no SIGPIPE: a send on a connection the peer reset must
// fail with an error, not end the program.
void ignoreBrokenPipes() {
    static const bool done = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

int openBoundSocket(int kind) {
    ignoreBrokenPipes();
    const int fd = ::socket(AF_INET, kind | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&any), sizeof any) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

template <class T>
T *findSocket(int handle) {
    auto found = registry().find(handle);
    if (found == registry().end()) return nullptr;
    return dynamic_cast<T *>(found->second.get());
}

}  // namespace

void setAcceptHandler(AcceptHandler handler) {
    acceptHandler = handler;
}

int createSocket(SocketType type, SocketListener *listener) {
    const bool stream = type == SocketType::Stream;
    const int fd = openBoundSocket(stream ? SOCK_STREAM : SOCK_DGRAM);
    if (fd < 0) return -1;
    auto socket = std::make_unique<MySocket>(fd, listener);
    // An unconnected stream socket reports a hang-up on every turn of the loop:
    // it is watched from connectSocket on.
    if (!stream) socket->watch().watchInput();
    registry()[fd] = std::move(socket);
    return fd;
}

int createListenSocket(const std::string &sessionName) {
    keepReserve();
    const int fd = openBoundSocket(SOCK_STREAM);
    if (fd < 0) return -1;
    if (::listen(fd, 5) != 0) {
        ::close(fd);
        return -1;
    }
    auto socket = std::make_unique<ListenSocket>(fd, sessionName);
    socket->watch().watchInput();
    registry()[fd] = std::move(socket);
    return fd;
}

int acceptSocket(int listenHandle, SocketListener *listener) {
    if (!findSocket<ListenSocket>(listenHandle)) return -1;
    const int fd = ::accept4(listenHandle, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return -1;
    ++acceptCount;
    auto socket = std::make_unique<MySocket>(fd, listener);
    socket->watch().watchInput();
    registry()[fd] = std::move(socket);
    return fd;
}

int connectSocket(int handle, const sockaddr_in &address) {
    MySocket *socket = findSocket<MySocket>(handle);
    if (!socket) {
        errno = EBADF;
        return -1;
    }
    if (::connect(handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        socket->watch().watchInput();
        return 0;
    }
    if (errno != EINPROGRESS) return -1;
    socket->watch().watchConnect();
    return 1;
}

void enableWrite(int handle) {
    if (MySocket *socket = findSocket<MySocket>(handle)) socket->watch().watchWrite();
}

void closeSocket(int handle) {
    auto found = registry().find(handle);
    if (found == registry().end()) return;
    std::unique_ptr<SocketObject> socket = std::move(found->second);
    registry().erase(found);
}

void closeAllSockets() {
    std::map<int, std::unique_ptr<SocketObject>> all;
    all.swap(registry());
}

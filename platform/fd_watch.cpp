#include "platform/fd_watch.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

// wx's fd sources are level-triggered and cannot change what they watch, and a
// source deleted while its wake-up is still being handed out leaves wx calling a
// freed handler. So wx watches a single descriptor, an epoll set of ours that never
// goes away; interest changes are epoll_ctl calls, and each ready event is looked
// up by token, so a watch destroyed half-way through a wake-up just misses its
// remaining events.
class FdWatchHub : public wxEventLoopSourceHandler {
public:
    static FdWatchHub &get() {
        // Never destroyed: wx keeps calling the handler for as long as its loop runs.
        static FdWatchHub *hub = new FdWatchHub;
        return *hub;
    }

    uint64_t add(FdWatch *watch) {
        const uint64_t token = nextToken_++;
        watches_[token] = watch;
        return token;
    }
    void remove(uint64_t token) { watches_.erase(token); }
    bool contains(uint64_t token) const { return watches_.count(token) != 0; }

    bool setInterest(int fd, uint64_t token, uint32_t before, uint32_t after) {
        if (before == after || epollFd_ < 0) return true;
        epoll_event event{};
        event.events = after;
        event.data.u64 = token;
        int op = EPOLL_CTL_MOD;
        if (after == 0)
            op = EPOLL_CTL_DEL;
        else if (before == 0)
            op = EPOLL_CTL_ADD;
        if (epoll_ctl(epollFd_, op, fd, &event) == 0) return true;
        // A descriptor closed before its watch went away has left the set already.
        if (op == EPOLL_CTL_DEL) return true;
        std::fprintf(stderr, "fd watch: cannot watch descriptor %d: %s\n", fd,
                     std::strerror(errno));
        return false;
    }

    void OnReadWaiting() override { dispatchReady(); }
    void OnWriteWaiting() override { dispatchReady(); }
    void OnExceptionWaiting() override { dispatchReady(); }

private:
    FdWatchHub() {
        epollFd_ = epoll_create1(EPOLL_CLOEXEC);
        if (epollFd_ < 0) {
            std::perror("fd watch: epoll_create1");
            return;
        }
        source_ = wxEventLoopBase::AddSourceForFD(epollFd_, this, wxEVENT_SOURCE_INPUT);
        if (!source_) {
            std::fprintf(stderr, "fd watch: the event loop refused its descriptor\n");
        }
    }

    void dispatchReady() {
        epoll_event events[64];
        const int count = epoll_wait(epollFd_, events, 64, 0);
        for (int i = 0; i < count; ++i) {
            // epoll_event is packed: its token must be copied out before it is used.
            const uint64_t token = events[i].data.u64;
            auto found = watches_.find(token);
            if (found != watches_.end()) found->second->dispatch();
        }
    }

    int epollFd_ = -1;
    wxEventLoopSource *source_ = nullptr;
    uint64_t nextToken_ = 1;
    std::unordered_map<uint64_t, FdWatch *> watches_;
};

namespace {

int socketOption(int fd, int option, int fallback) {
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(fd, SOL_SOCKET, option, &value, &length) != 0) return fallback;
    return value;
}

int pendingError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

short pollNow(int fd, short events) {
    pollfd entry{fd, events, 0};
    if (poll(&entry, 1, 0) <= 0) return 0;
    return entry.revents;
}

bool canTakeBytes(short revents) {
    return (revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
}

}  // namespace

FdWatch::FdWatch(int fd, FdWatchListener &listener)
    : fd_(fd),
      listener_(listener),
      token_(FdWatchHub::get().add(this)),
      kind_(socketOption(fd, SO_ACCEPTCONN, 0) != 0                ? Kind::Listening
            : socketOption(fd, SO_TYPE, SOCK_STREAM) == SOCK_DGRAM ? Kind::Datagram
                                                                   : Kind::Stream) {}

FdWatch::~FdWatch() {
    FdWatchHub &hub = FdWatchHub::get();
    hub.setInterest(fd_, token_, registeredEvents_, 0);
    hub.remove(token_);
}

void FdWatch::watchInput() {
    input_ = true;
    updateInterest();
}

void FdWatch::watchConnect() {
    connecting_ = true;
    updateInterest();
}

void FdWatch::watchWrite() {
    writeWanted_ = true;
    updateInterest();
}

void FdWatch::updateInterest() {
    uint32_t wanted = 0;
    if (input_) wanted |= EPOLLIN | EPOLLRDHUP;
    if (connecting_ || writeWanted_) wanted |= EPOLLOUT;
    // With nothing wanted the descriptor leaves the set: a hung-up socket would
    // otherwise report EPOLLHUP on every turn of the loop.
    registeredEvents_ =
        FdWatchHub::get().setInterest(fd_, token_, registeredEvents_, wanted) ? wanted : 0;
}

// Every step asks the kernel afresh: an earlier listener call in the same wake-up
// may have read the data, closed the socket or destroyed this watch. After each
// listener call nothing of `this` is touched unless the token is still known.
void FdWatch::dispatch() {
    const uint64_t token = token_;
    FdWatchHub &hub = FdWatchHub::get();

    if (connecting_) {
        if (!canTakeBytes(pollNow(fd_, POLLOUT))) return;
        connecting_ = false;
        const int error = pendingError(fd_);
        if (error == 0)
            input_ = true;
        else
            writeWanted_ = false;
        updateInterest();
        listener_.onFdConnected(error);
        if (!hub.contains(token)) return;
    }

    if (input_) {
        const short ready = pollNow(fd_, POLLIN | POLLRDHUP);
        bool readable = false;
        bool hungUp = false;
        switch (kind_) {
            case Kind::Listening:
                readable = ready & POLLIN;
                break;
            case Kind::Datagram:
                // A queued ICMP error is handed to the reader too: recvfrom clears it.
                readable = ready & (POLLIN | POLLERR);
                break;
            case Kind::Stream: {
                const bool ended = ready & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL);
                int waiting = 0;
                if ((ready & POLLIN) && ioctl(fd_, FIONREAD, &waiting) != 0) waiting = 1;
                readable = (ready & POLLIN) && (waiting > 0 || !ended);
                hungUp = ended && !readable;
                break;
            }
        }
        if (readable) {
            listener_.onFdReadable();
            if (!hub.contains(token)) return;
        } else if (hungUp) {
            input_ = false;
            updateInterest();
            listener_.onFdHangup();
            if (!hub.contains(token)) return;
        }
    }

    if (writeWanted_ && !connecting_ && canTakeBytes(pollNow(fd_, POLLOUT))) {
        writeWanted_ = false;
        listener_.onFdWritable();
        if (!hub.contains(token)) return;
        // A writer whose send hit a full buffer hears again once there is room.
        if (!canTakeBytes(pollNow(fd_, POLLOUT))) writeWanted_ = true;
        updateInterest();
    }
}

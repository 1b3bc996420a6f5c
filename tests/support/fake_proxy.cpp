/*
 * Plays a proxy server on a loopback listener with a kernel-chosen port and serves one client
 * connection at a time. Each read waits by pumping the event loop, so the client under test runs
 * while the proxy waits for its bytes. expect and expectRequest collect bytes in pending_ and hand
 * them over by swapping, so every call starts empty even after a timeout. replySent and
 * clientClosed let a test find out how far the exchange got.
 */
#include "tests/support/fake_proxy.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/event_loop.h"
#include "tests/support/loopback.h"

FakeProxy::FakeProxy() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in any = loopbackAddress(0);
    bind(listenFd_, reinterpret_cast<const sockaddr *>(&any), sizeof any);
    listen(listenFd_, 5);
}

FakeProxy::~FakeProxy() {
    hangUp();
    close(listenFd_);
}

uint16_t FakeProxy::port() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr *>(&address), &length);
    return ntohs(address.sin_port);
}

// Accepting happens lazily inside the waits, so a test can call expect before the client has
// connected.
bool FakeProxy::accepted() {
    if (fd_ < 0) {
        fd_ = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // A small reply goes out at once, not held back until the last one is
        // acknowledged, so that a test can tell when the client has it.
        const int on = 1;
        if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return fd_ >= 0;
}

std::string FakeProxy::expect(size_t count) {
    EXPECT_TRUE(pumpUntil([&] {
        if (!accepted()) return false;
        char chunk[4096];
        // The read is capped at count minus the bytes already held, so bytes past count stay
        // queued for the next expect.
        const ssize_t got = recv(fd_, chunk, std::min(sizeof chunk, count - pending_.size()), 0);
        if (got > 0) pending_.append(chunk, static_cast<size_t>(got));
        return pending_.size() == count;
    }));
    std::string bytes;
    bytes.swap(pending_);
    return bytes;
}

std::string FakeProxy::expectRequest() {
    EXPECT_TRUE(pumpUntil([&] {
        if (!accepted()) return false;
        char byte;
        // Reading one byte at a time stops exactly at the blank line, so any bytes the client sent
        // after the headers stay in the socket for a later expect.
        while (recv(fd_, &byte, 1, 0) == 1) {
            pending_ += byte;
            if (pending_.size() >= 4 && pending_.compare(pending_.size() - 4, 4, "\r\n\r\n") == 0)
                return true;
        }
        return false;
    }));
    std::string bytes;
    bytes.swap(pending_);
    return bytes;
}

void FakeProxy::reply(const std::string &bytes) {
    // The whole reply must go out in a single send; a partial send fails the test.
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

bool FakeProxy::replySent() const {
    int unsent = 0;
    // SIOCOUTQNSD reports the bytes in the send queue that were not yet sent, so zero means that
    // every reply byte has left this socket.
    return fd_ >= 0 && ioctl(fd_, SIOCOUTQNSD, &unsent) == 0 && unsent == 0;
}

bool FakeProxy::clientClosed() {
    return pumpUntil(
        [&] {
            char byte;
            // A receive that returns 0 is the client's orderly close; this waits up to 2000 ms for
            // it.
            return accepted() && recv(fd_, &byte, 1, 0) == 0;
        },
        2000);
}

void FakeProxy::hangUp() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

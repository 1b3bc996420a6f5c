/*
 * Plays the far end of a peer session over real loopback TCP sockets, so the code under test talks
 * to it as it would to a remote client. A FakePeer either listens, and then takes the session's
 * call lazily the first time accepted or read runs, or dials out through dial and so starts
 * connected. Reads and waits pump the test event loop until a condition holds or time runs out, so
 * the session makes progress while the peer waits. The peer_bytes helpers and PeerPacket build and
 * take apart the protocol's big-endian frames and 13-byte packet headers.
 */
#include "tests/support/fake_peer.h"

#include <arpa/inet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "tests/support/event_loop.h"

namespace {

sockaddr_in at(uint32_t ip, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(ip);
    address.sin_port = htons(port);
    return address;
}

}  // namespace

// The listener is non-blocking, so accept4 in the pump lambdas returns at once when no caller is
// waiting yet.
FakePeer::FakePeer(uint32_t ip, uint16_t port) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = at(ip, port);
    ::bind(listenFd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listenFd_, 5);
    // With port 0 the kernel picks the port, and getsockname reads it back so that port() can
    // report the real one.
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
}

std::unique_ptr<FakePeer> FakePeer::dial(uint32_t from, uint32_t ip, uint16_t port) {
    // The private Dialler constructor leaves listenFd_ at -1, so only fd_ is ever used and closed
    // for a dialler.
    std::unique_ptr<FakePeer> peer(new FakePeer(Dialler{}));
    peer->fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose the local port, while the source address is still fixed to
    // from.
    sockaddr_in own = at(from, 0);
    ::bind(peer->fd_, reinterpret_cast<sockaddr *>(&own), sizeof own);
    sockaddr_in to = at(ip, port);
    ::connect(peer->fd_, reinterpret_cast<sockaddr *>(&to), sizeof to);
    return peer;
}

// The connection is closed before the listener, and each descriptor is closed only when it is
// open.
FakePeer::~FakePeer() {
    hangUp();
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool FakePeer::accepted(int timeoutMs) {
    return pumpUntil(
        [&] {
            // A caller is accepted at most once; later passes keep the same fd_.
            if (fd_ < 0) fd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            return fd_ >= 0;
        },
        timeoutMs);
}

std::string FakePeer::read(size_t count, int timeoutMs) {
    std::string bytes;
    pumpUntil(
        [&] {
            if (fd_ < 0) fd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd_ < 0) return false;
            char chunk[4096];
            // Asking for no more than count minus what is already held leaves any later bytes in
            // the socket for the next read.
            const ssize_t got = ::recv(fd_, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
            if (got > 0) bytes.append(chunk, static_cast<size_t>(got));
            return bytes.size() == count;
        },
        timeoutMs);
    return bytes;
}

std::string FakePeer::readFrame(int timeoutMs) {
    const std::string prefix = read(2, timeoutMs);
    // A frame length needs both prefix bytes; with fewer, the frame is reported as empty.
    if (prefix.size() < 2) return {};
    // Big-endian: prefix bytes 0x01 0x02 give 1 << 8 | 2 = 258 bytes to read.
    const size_t length =
        static_cast<size_t>(static_cast<uint8_t>(prefix[0])) << 8 | static_cast<uint8_t>(prefix[1]);
    return read(length, timeoutMs);
}

size_t FakePeer::available() const {
    int count = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0) return 0;
    return static_cast<size_t>(count);
}

bool FakePeer::silent(int ms) {
    pumpFor(ms);
    if (fd_ < 0) return true;
    char byte;
    // Only a would-block error proves the socket is empty and still open: data, an orderly close
    // (0) or a reset all make this false.
    return ::recv(fd_, &byte, 1, MSG_PEEK) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void FakePeer::write(const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) break;
        done += static_cast<size_t>(sent);
    }
}

bool FakePeer::closedByOtherSide(int timeoutMs) {
    return pumpUntil(
        [&] {
            if (fd_ < 0) return false;
            char chunk[4096];
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            // Unread bytes on the other side turn its close into a reset.
            return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        },
        timeoutMs);
}

void FakePeer::hangUp() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

namespace peer_bytes {

// Only the low 8 bits survive the cast to char, so u8(0x1234) is the single byte 0x34.
std::string u8(uint32_t value) {
    return std::string(1, static_cast<char>(value));
}

std::string u16(uint32_t value) {
    return u8(value >> 8) + u8(value);
}

// Big-endian by halves: u32(0x01020304) is u16(0x0102) + u16(0x0304), which is the bytes 01 02 03
// 04.
std::string u32(uint32_t value) {
    return u16(value >> 16) + u16(value);
}

// text("hi") is 00 03 'h' 'i' 00, since the length counts the trailing zero byte.
std::string text(const std::string &value) {
    return u16(static_cast<uint32_t>(value.size() + 1)) + value + std::string(1, '\0');
}

std::string packet(uint16_t cmd, uint32_t uin, const std::string &body, uint8_t face) {
    // The header is 2 + 4 + 2 + 4 + 1 = 13 bytes, which is why PeerPacket reads cmd at offset 6,
    // uin at 8, face at 12 and the body from 13.
    return u16(1) + u32(0) + u16(cmd) + u32(uin) + u8(face) + body;
}

std::string frame(const std::string &packet) {
    return u16(static_cast<uint32_t>(packet.size())) + packet;
}

uint32_t readU32(const std::string &bytes, size_t at) {
    if (at + 4 > bytes.size()) return 0;
    uint32_t value = 0;
    for (size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
    return value;
}

}  // namespace peer_bytes

PeerPacket::PeerPacket(const std::string &bytes) {
    // Offsets past the end read as 0, so a short packet yields zero fields instead of reading out
    // of range.
    auto byte = [&](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0u; };
    cmd = static_cast<uint16_t>(byte(6) << 8 | byte(7));
    uin = peer_bytes::readU32(bytes, 8);
    face = static_cast<uint8_t>(byte(12));
    if (bytes.size() > 13) body = bytes.substr(13);
}

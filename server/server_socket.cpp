#include "server/server_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/udp_protocol.h"

ServerSocket::ServerSocket(FaultInjector &faults) : faults_(faults) {}

ServerSocket::~ServerSocket() {
    watch_.reset();
    if (fd_ >= 0) ::close(fd_);
}

bool ServerSocket::open(uint16_t port, std::string &error) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::string("cannot make a UDP socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        error = "cannot listen on UDP port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    watch_ = std::make_unique<FdWatch>(fd_, static_cast<FdWatchListener &>(*this));
    watch_->watchInput();
    return true;
}

void ServerSocket::sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) {
    for (int copies = faults_.copies(); copies > 0; --copies) {
        (void)::sendto(fd_, data, length, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }
}

void ServerSocket::onFdReadable() {
    // Drained to the last datagram: readiness is level-triggered, and a busy client
    // is served in one turn of the loop.
    uint8_t buffer[UDP_MAX_DATAGRAM];
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t received = ::recvfrom(fd_, buffer, sizeof buffer, 0,
                                      reinterpret_cast<sockaddr *>(&from), &length);
        if (received < 0) return;
        for (int copies = faults_.copies(); copies > 0; --copies) {
            if (receiver_) receiver_(buffer, static_cast<size_t>(received), from);
        }
    }
}

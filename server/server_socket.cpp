/*
 * Binds a UDP socket, watches it on the event loop, and passes each datagram in either direction
 * through the fault injector's copies count, so one datagram can go out or be handed on zero, one
 * or several times. open must succeed before anything is sent or read. The receiver set by
 * setReceiver gets each copy.
 */
#include "server/server_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include "core/udp_protocol.h"
#include "server/bound_socket.h"

ServerSocket::ServerSocket(FaultInjector &faults) : faults_(faults) {}

ServerSocket::~ServerSocket() {
    // Reset first, so the watch is gone while fd_ is still open.
    watch_.reset();
    if (fd_ >= 0) ::close(fd_);
}

bool ServerSocket::open(uint16_t port, std::string &error, uint32_t address) {
    fd_ = openBoundSocket(SOCK_DGRAM, address, port, error);
    if (fd_ < 0) return false;
    port_ = port;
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
        ssize_t received =
            ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
        // Any failure, including no datagram left, ends this turn of draining.
        if (received < 0) return;
        for (int copies = faults_.copies(); copies > 0; --copies) {
            if (receiver_) receiver_(buffer, static_cast<size_t>(received), from);
        }
    }
}

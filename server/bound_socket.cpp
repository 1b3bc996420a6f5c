/*
 * Opens a non-blocking IPv4 socket that is closed on exec, binds it, and reports back the port
 * actually bound.
 */
#include "server/bound_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int openBoundSocket(int type, uint32_t bindAddress, uint16_t &port, std::string &error) {
    const bool stream = type == SOCK_STREAM;
    const std::string kind = stream ? "TCP" : "UDP";
    const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = "cannot make a " + kind + " socket: " + std::strerror(errno);
        return -1;
    }
    if (stream) {
        // A restarted server gets its port back while old connections linger.
        const int reuse = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(bindAddress);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // getsockname reads the bound address back, so a requested port 0 comes out as the port the
    // system chose.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        (stream && ::listen(fd, 16) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // The message names the port asked for, since port is overwritten only on success; the
        // socket is closed before returning.
        error = "cannot listen on " + kind + " port " + std::to_string(port) + ": " +
                std::strerror(errno);
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

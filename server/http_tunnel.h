#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "platform/fd_watch.h"
#include "server/bound_socket.h"
#include "server/fault_injector.h"
#include "server/test_server.h"

// The server's end of the HTTP CONNECT tunnel: a TCP listener whose connections
// carry datagrams in frames of a u16 big-endian length and the datagram, one more
// way into the same sessions. A connection is known by its peer address, as a UDP
// client is; datagrams for such an address go down its connection, all others to
// the UDP socket. Frames pass the fault injector both ways, as datagrams do.
// Connections are bounded in number; one that says nothing soon after opening, or
// nothing for as long as an idle session lasts, is closed, and so is one that leaves
// more than kMaxWaitingBytes of answers unread.
class HttpTunnel : public DatagramSender, private FdWatchListener {
public:
    using Receiver = std::function<void(const uint8_t *, size_t, const sockaddr_in &)>;

    static constexpr size_t kMaxConnections = 64;
    // A client behind a proxy sends its first request at once.
    static constexpr int64_t kFirstFrameSeconds = 5;
    // Far above what an honest client lets wait, however slow its line.
    static constexpr size_t kMaxWaitingBytes = 1 << 20;

    HttpTunnel(FaultInjector &faults, DatagramSender &udp, Clock &clock = systemClock());
    ~HttpTunnel();
    HttpTunnel(const HttpTunnel &) = delete;
    HttpTunnel &operator=(const HttpTunnel &) = delete;

    // Listens on address (host order) at port (0: a free one). False with a reason.
    bool open(uint16_t port, std::string &error, uint32_t address = kLoopbackAddress);
    uint16_t port() const { return port_; }
    void setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }
    size_t connectionCount() const { return connections_.size(); }

    void sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) override;
    // Closes the connections that stayed silent too long or left too much unread;
    // called every second.
    void tick();

private:
    class Connection;
    using Key = std::pair<uint32_t, uint16_t>;  // peer address and port, network order

    void onFdReadable() override;
    void refuseWithReserve();
    void onFrame(const uint8_t *data, size_t length, const sockaddr_in &from);
    void drop(Key key);

    FaultInjector &faults_;
    DatagramSender &udp_;
    Clock &clock_;
    int fd_ = -1;
    int reserveFd_ = -1;
    uint16_t port_ = 0;
    std::unique_ptr<FdWatch> watch_;
    Receiver receiver_;
    std::map<Key, std::unique_ptr<Connection>> connections_;
};

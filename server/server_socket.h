#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/fd_watch.h"
#include "server/bound_socket.h"
#include "server/fault_injector.h"
#include "server/test_server.h"

// The server's UDP socket on the event loop. Datagrams in and out pass the fault
// injector, so a lossy run drops or doubles them in both directions.
class ServerSocket : public DatagramSender, private FdWatchListener {
public:
    using Receiver = std::function<void(const uint8_t *, size_t, const sockaddr_in &)>;

    explicit ServerSocket(FaultInjector &faults);
    ~ServerSocket();
    ServerSocket(const ServerSocket &) = delete;
    ServerSocket &operator=(const ServerSocket &) = delete;

    // Binds address (host order) at port (0: a free one). False with a reason in error.
    bool open(uint16_t port, std::string &error, uint32_t address = kLoopbackAddress);
    uint16_t port() const { return port_; }
    void setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

    void sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) override;

private:
    void onFdReadable() override;

    FaultInjector &faults_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::unique_ptr<FdWatch> watch_;
    Receiver receiver_;
};

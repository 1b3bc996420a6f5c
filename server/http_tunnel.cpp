#include "server/http_tunnel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "server/bound_socket.h"

// One tunnel connection: frames in, frames out, with whatever the kernel would not
// take yet kept until it can.
class HttpTunnel::Connection final : private FdWatchListener {
public:
    Connection(HttpTunnel &tunnel, int fd, const sockaddr_in &peer)
        : tunnel_(tunnel), fd_(fd), peer_(peer), watch_(fd, *this) {
        watch_.watchInput();
    }
    ~Connection() { ::close(fd_); }

    void sendFrame(const uint8_t *data, size_t length) {
        outgoing_.push_back(static_cast<uint8_t>(length >> 8));
        outgoing_.push_back(static_cast<uint8_t>(length));
        outgoing_.insert(outgoing_.end(), data, data + length);
        flush();
    }

private:
    void onFdReadable() override {
        uint8_t chunk[4096];
        bool ended = false;
        for (;;) {
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
            if (got <= 0) {
                ended = true;
                break;
            }
            incoming_.insert(incoming_.end(), chunk, chunk + got);
        }
        size_t at = 0;
        while (incoming_.size() - at >= 2) {
            const size_t length = static_cast<size_t>(incoming_[at] << 8 | incoming_[at + 1]);
            if (incoming_.size() - at - 2 < length) break;
            // A copy: answering may send on this connection meanwhile.
            const std::vector<uint8_t> datagram(incoming_.begin() + at + 2,
                                                incoming_.begin() + at + 2 + length);
            at += 2 + length;
            tunnel_.onFrame(datagram.data(), datagram.size(), peer_);
        }
        incoming_.erase(incoming_.begin(), incoming_.begin() + at);
        if (ended) tunnel_.drop(key());
    }
    void onFdWritable() override { flush(); }
    void onFdHangup() override { tunnel_.drop(key()); }

    void flush() {
        while (!outgoing_.empty()) {
            const ssize_t sent = ::send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
            if (sent <= 0) break;
            outgoing_.erase(outgoing_.begin(), outgoing_.begin() + sent);
        }
        if (!outgoing_.empty()) watch_.watchWrite();
    }
    Key key() const { return {peer_.sin_addr.s_addr, peer_.sin_port}; }

    HttpTunnel &tunnel_;
    const int fd_;
    const sockaddr_in peer_;
    FdWatch watch_;
    std::vector<uint8_t> incoming_;
    std::vector<uint8_t> outgoing_;
};

HttpTunnel::HttpTunnel(FaultInjector &faults, DatagramSender &udp) : faults_(faults), udp_(udp) {}

HttpTunnel::~HttpTunnel() {
    connections_.clear();
    watch_.reset();
    if (fd_ >= 0) ::close(fd_);
}

bool HttpTunnel::open(uint16_t port, std::string &error) {
    fd_ = openBoundSocket(SOCK_STREAM, port, error);
    if (fd_ < 0) return false;
    port_ = port;
    watch_ = std::make_unique<FdWatch>(fd_, static_cast<FdWatchListener &>(*this));
    watch_->watchInput();
    return true;
}

void HttpTunnel::sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) {
    auto found = connections_.find({to.sin_addr.s_addr, to.sin_port});
    if (found == connections_.end()) {
        udp_.sendTo(data, length, to);
        return;
    }
    if (length > 0xFFFF) return;
    for (int copies = faults_.copies(); copies > 0; --copies)
        found->second->sendFrame(data, length);
}

void HttpTunnel::onFdReadable() {
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(fd_, reinterpret_cast<sockaddr *>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        connections_[{peer.sin_addr.s_addr, peer.sin_port}] =
            std::make_unique<Connection>(*this, fd, peer);
    }
}

void HttpTunnel::onFrame(const uint8_t *data, size_t length, const sockaddr_in &from) {
    for (int copies = faults_.copies(); copies > 0; --copies) {
        if (receiver_) receiver_(data, length, from);
    }
}

void HttpTunnel::drop(Key key) {
    connections_.erase(key);
}

#include "server/http_tunnel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "server/tunnel_frames.h"

// One tunnel connection: frames in, frames out, with whatever the kernel would not
// take yet kept until it can. Each turn of the loop it takes one read's worth of bytes
// at most, so that a connection that keeps sending cannot hold the loop from the
// others; the watch is level-triggered and reports the rest on the next turn.
class HttpTunnel::Connection final : private FdWatchListener {
public:
    Connection(HttpTunnel &tunnel, int fd, const sockaddr_in &peer, int64_t now)
        : tunnel_(tunnel), fd_(fd), peer_(peer), watch_(fd, *this), openedAt_(now) {
        watch_.watchInput();
    }
    ~Connection() { ::close(fd_); }

    // Past kMaxWaitingBytes the connection is only marked: the caller may still be
    // using it, so the tunnel drops it after its frames or at the next tick.
    void sendFrame(const uint8_t *data, size_t length) {
        if (overflowed_) return;
        // With bytes already waiting the kernel is full and the write watch is armed.
        const bool kernelFull = waitingBytes() > 0;
        outgoing_.push_back(static_cast<uint8_t>(length >> 8));
        outgoing_.push_back(static_cast<uint8_t>(length));
        outgoing_.insert(outgoing_.end(), data, data + length);
        if (!kernelFull) flush();
        if (waitingBytes() > kMaxWaitingBytes) overflowed_ = true;
    }
    // Silent since it opened for kFirstFrameSeconds, or since its last frame for as
    // long as a session may be; or it does not read its answers.
    bool shouldClose(int64_t now) const {
        if (overflowed_) return true;
        return lastFrameAt_ < 0 ? now - openedAt_ >= kFirstFrameSeconds
                                : now - lastFrameAt_ > TestServer::kIdleSeconds;
    }

private:
    static constexpr size_t kReadBytes = 4096;

    void onFdReadable() override {
        uint8_t chunk[kReadBytes];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        if (got <= 0) {
            tunnel_.drop(key());
            return;
        }
        incoming_.insert(incoming_.end(), chunk, chunk + got);
        // Every frame this read completed is handled now, so none is left waiting for
        // bytes that may never come. A handler sends at most (sendFrame never drops),
        // so incoming_ stays as it is while it is split.
        const size_t used = takeTunnelFrames(
            incoming_.data(), incoming_.size(),
            [this](const uint8_t *frame, size_t length) { tunnel_.onFrame(frame, length, peer_); });
        if (used > 0) lastFrameAt_ = tunnel_.clock_.nowSeconds();
        incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<ptrdiff_t>(used));
        if (overflowed_) tunnel_.drop(key());
    }
    void onFdWritable() override { flush(); }
    void onFdHangup() override { tunnel_.drop(key()); }

    void flush() {
        while (sent_ < outgoing_.size()) {
            const ssize_t sent =
                ::send(fd_, outgoing_.data() + sent_, outgoing_.size() - sent_, MSG_NOSIGNAL);
            if (sent <= 0) break;
            sent_ += static_cast<size_t>(sent);
        }
        if (sent_ == outgoing_.size()) {
            outgoing_.clear();
            sent_ = 0;
            return;
        }
        // What went out leaves the front only once it outweighs what waits, so a byte
        // is moved about once however many sends it takes.
        if (sent_ >= waitingBytes()) {
            outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<ptrdiff_t>(sent_));
            sent_ = 0;
        }
        watch_.watchWrite();
    }
    size_t waitingBytes() const { return outgoing_.size() - sent_; }
    Key key() const { return {peer_.sin_addr.s_addr, peer_.sin_port}; }

    HttpTunnel &tunnel_;
    const int fd_;
    const sockaddr_in peer_;
    FdWatch watch_;
    const int64_t openedAt_;
    int64_t lastFrameAt_ = -1;
    std::vector<uint8_t> incoming_;
    std::vector<uint8_t> outgoing_;
    size_t sent_ = 0;  // bytes at the front of outgoing_ already sent
    bool overflowed_ = false;
};

HttpTunnel::HttpTunnel(FaultInjector &faults, DatagramSender &udp, Clock &clock)
    : faults_(faults), udp_(udp), clock_(clock) {
    // Kept so that a connection can still be taken and closed with no descriptor left.
    reserveFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

HttpTunnel::~HttpTunnel() {
    connections_.clear();
    watch_.reset();
    if (fd_ >= 0) ::close(fd_);
    if (reserveFd_ >= 0) ::close(reserveFd_);
}

bool HttpTunnel::open(uint16_t port, std::string &error, uint32_t address) {
    fd_ = openBoundSocket(SOCK_STREAM, address, port, error);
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
        if (fd < 0) {
            // Left waiting, the connection would wake the loop on every turn.
            if (errno == EMFILE || errno == ENFILE) refuseWithReserve();
            return;
        }
        if (connections_.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        connections_[{peer.sin_addr.s_addr, peer.sin_port}] =
            std::make_unique<Connection>(*this, fd, peer, clock_.nowSeconds());
    }
}

void HttpTunnel::refuseWithReserve() {
    if (reserveFd_ < 0) return;
    ::close(reserveFd_);
    const int refused = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (refused >= 0) ::close(refused);
    reserveFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void HttpTunnel::tick() {
    const int64_t now = clock_.nowSeconds();
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (it->second->shouldClose(now))
            it = connections_.erase(it);
        else
            ++it;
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

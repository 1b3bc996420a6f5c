#include "core/tcp_session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/link.h"
#include "core/plugin.h"
#include "core/plugin_session.h"
#include "core/proxy_choice.h"
#include "core/records.h"

namespace {

constexpr uint8_t kSocksVersion = 0x05;
constexpr uint8_t kSocksNoAuth = 0x00;
constexpr uint8_t kSocksUserPass = 0x02;
constexpr uint8_t kSocksAuthVersion = 0x01;
constexpr size_t kSocksConnectReplySize = 10;
constexpr size_t kMaxSocksCredential = 255;

uint32_t peerAddress(int sock) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (sock < 0 || ::getpeername(sock, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohl(address.sin_addr.s_addr);
}

}  // namespace

TcpSession::TcpSession(ZynLink &link, std::string name, const QID &qid)
    : link_(link), name_(std::move(name)), remoteQID_(qid), pluginView_(pluginSessionView(*this)) {
    if (const ZynContact *contact = link_.findContact(remoteQID_, -1)) lanIP_ = contact->realIp;
}

TcpSession::~TcpSession() {
    shutdown();
}

bool TcpSession::connect(uint32_t ip, uint16_t port, bool isSender) {
    isSender_ = isSender ? 1 : 0;
    targetIp_ = ip;
    targetPort_ = port;
    state_ = SESSION_CLOSED;

    uint32_t toIp = ip;
    uint16_t toPort = port;
    const ZynOption &options = link_.options;
    if (!remoteQID_.isEmpty() && ip == link_.publicIp) {
        // Both sides sit behind the same address: only the LAN address reaches the peer,
        // and no proxy stands between the two. Without one there is no way at all.
        if (lanIP_ == 0) return false;
        toIp = lanIP_;
    } else {
        // A peer behind an address translator cannot be reached from outside. A session
        // made for a plug-in without a peer goes where the plug-in says.
        if (!remoteQID_.isEmpty() && ip != lanIP_) return false;
        const int proxy = selectedProxy(options);
        if (proxy == PROXY_HTTP) return false;
        if (proxy == PROXY_SOCKS5) {
            const ProxyInfo &socks = options.proxies[PROXY_SOCKS5];
            if (socks.user.size() > kMaxSocksCredential ||
                socks.passwd.size() > kMaxSocksCredential)
                return false;
            // The server sees us at the proxy's own address.
            viaSocks_ = 1;
            toIp = link_.publicIp;
            toPort = socks.port;
        }
    }

    if (sock_ >= 0) closeSocket(sock_);
    sock_ = createSocket(SocketType::Stream, this);
    if (sock_ < 0) return false;
    state_ = SESSION_CONNECTING;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(toIp);
    address.sin_port = htons(toPort);
    const int started = connectSocket(sock_, address);
    if (started < 0) {
        failConnect();
        return false;
    }
    if (started == 0) onSocketConnect(true);
    return true;
}

void TcpSession::failConnect() {
    // Queued packets stay: the sender's own time-out falls back to the server. The
    // descriptor goes now, or every retry would hold one more until logout.
    state_ = SESSION_CLOSED;
    closeSocket(sock_);
    sock_ = -1;
}

bool TcpSession::accept(int listenHandle) {
    state_ = SESSION_ACCEPTED;
    acceptedAt_ = std::chrono::steady_clock::now();
    sock_ = acceptSocket(listenHandle, this);
    return sock_ >= 0;
}

bool TcpSession::listen() {
    sock_ = createListenSocket(name_);
    return sock_ >= 0;
}

void TcpSession::close() {
    link_.removeSession(this);
    TcpSessionListener *listener = std::exchange(listener_, nullptr);
    std::weak_ptr<char> alive = life_;
    if (listener) listener->onClose(false);
    // The listener may have destroyed the session itself.
    if (!alive.expired()) delete this;
}

void TcpSession::end() {
    shutdown();
    link_.removeSession(this);
    TcpSessionListener *listener = std::exchange(listener_, nullptr);
    std::weak_ptr<char> alive = life_;
    if (listener) listener->onClose(true);
    if (!alive.expired()) delete this;
}

void TcpSession::destroy() {
    link_.removeSession(this);
    delete this;
}

void TcpSession::shutdown() {
    clearPending();
    if (sock_ >= 0) closeSocket(sock_);
    sock_ = -1;
}

void TcpSession::clearPending() {
    pending_.clear();
    pendingBytes_ = 0;
}

ZynLinkBase *TcpSession::getLink() {
    return &link_;
}

void TcpSession::enableWrite() {
    ::enableWrite(sock_);
}

std::unique_ptr<TcpOutPacket> TcpSession::createPacket(uint16_t cmd) {
    auto packet = std::make_unique<TcpOutPacket>();
    packet->writeU16(1).writeU32(0).writeU16(cmd);
    packet->writeU32(link_.myInfo.qid.uin).writeU8(link_.myInfo.face);
    return packet;
}

bool TcpSession::sendPacket(std::unique_ptr<TcpOutPacket> &packet) {
    if (state_ != SESSION_ESTABLISHED) {
        if (packet->getLength() > kMaxPendingBytes - pendingBytes_) return false;
        pendingBytes_ += packet->getLength();
        pending_.push_back(std::move(packet));
        return true;
    }
    size_t sent = 0;
    if (sendFill_ == 0) {
        const ssize_t result = packet->send(sock_);
        if (result > 0) sent = static_cast<size_t>(result);
    } else {
        // Bytes still wait: going ahead of them would tear their frame apart, so the
        // whole frame goes behind them, or nowhere when there is no room.
        if (packet->getLength() > kBufferSize - sendFill_) return false;
        packet->storeFrameLength();
    }
    // A frame is never longer than the empty buffer, so the tail of one just sent
    // always fits.
    const size_t tail = packet->getLength() - sent;
    std::memcpy(sendBuf_ + sendFill_, packet->getData() + sent, tail);
    sendFill_ += tail;
    packet.reset();
    // Nobody else asks for the rest to go: the session does.
    if (sendFill_ > 0) ::enableWrite(sock_);
    return true;
}

void TcpSession::onSocketWrite() {
    if (state_ != SESSION_ESTABLISHED) return;
    if (sendFill_ > 0) {
        const ssize_t sent = ::send(sock_, sendBuf_, sendFill_, MSG_NOSIGNAL);
        if (sent > 0) {
            const size_t count = static_cast<size_t>(sent);
            std::memmove(sendBuf_, sendBuf_ + count, sendFill_ - count);
            sendFill_ -= count;
        }
    }
    if (sendFill_ > 0) {
        ::enableWrite(sock_);
        return;
    }
    if (listener_) listener_->onSend();
}

void TcpSession::onSocketConnect(bool ok) {
    if (!ok) {
        failConnect();
        return;
    }
    if (!viaSocks_) {
        establish();
        return;
    }
    const bool withUser = !link_.options.proxies[PROXY_SOCKS5].user.empty();
    const uint8_t greeting[] = {kSocksVersion, 1, withUser ? kSocksUserPass : kSocksNoAuth};
    sendRaw(greeting, sizeof greeting);
    state_ = SESSION_SOCKS_METHOD;
}

void TcpSession::onSocketClose() {
    end();
}

void TcpSession::onSocketRead() {
    switch (state_) {
        case SESSION_SOCKS_METHOD:
        case SESSION_SOCKS_AUTH:
        case SESSION_SOCKS_CONNECT: {
            const ssize_t got = ::recv(sock_, recvBuf_, kBufferSize, 0);
            if (got > 0) socksReply(recvBuf_, static_cast<size_t>(got));
            return;
        }
        case SESSION_ACCEPTED:
        case SESSION_ESTABLISHED:
            break;
        default:
            return;
    }
    for (;;) {
        const ssize_t got = ::recv(sock_, recvBuf_ + recvFill_, kBufferSize - recvFill_, 0);
        if (got < 0) return;
        // A frame longer than the buffer never completes: with no room left the read
        // brings nothing, and the session ends as if the peer had closed.
        if (got == 0) {
            end();
            return;
        }
        recvFill_ += static_cast<size_t>(got);
        if (!walkFrames()) return;
    }
}

bool TcpSession::receive(const uint8_t *data, size_t length) {
    if (length == 0) return true;
    switch (state_) {
        case SESSION_SOCKS_METHOD:
        case SESSION_SOCKS_AUTH:
        case SESSION_SOCKS_CONNECT: {
            std::weak_ptr<char> alive = life_;
            const size_t count = std::min(length, kBufferSize);
            std::memcpy(recvBuf_, data, count);
            socksReply(recvBuf_, count);
            return !alive.expired();
        }
        case SESSION_ACCEPTED:
        case SESSION_ESTABLISHED: {
            const size_t count = std::min(length, kBufferSize - recvFill_);
            std::memcpy(recvBuf_ + recvFill_, data, count);
            recvFill_ += count;
            return walkFrames();
        }
        default:
            return true;
    }
}

bool TcpSession::walkFrames() {
    // Each whole frame leaves the buffer before it is handled: a handler that runs a
    // nested event loop may bring this session's next read in the middle of it.
    for (;;) {
        if (recvFill_ < 3) return true;
        const size_t length = static_cast<size_t>(recvBuf_[0]) << 8 | recvBuf_[1];
        if (recvFill_ - 2 < length) return true;
        uint8_t packet[kBufferSize];
        std::memcpy(packet, recvBuf_ + 2, length);
        recvFill_ -= 2 + length;
        std::memmove(recvBuf_, recvBuf_ + 2 + length, recvFill_);
        if (length >= TcpInPacket::kHeaderSize && !dispatch(packet, length)) return false;
    }
}

bool TcpSession::dispatch(const uint8_t *packetData, size_t length) {
    std::weak_ptr<char> alive = life_;
    TcpInPacket packet(packetData, length);
    if (packet.cmd == TCP_HELLO) {
        if (!onHello(packet)) return false;
    } else if (state_ == SESSION_ACCEPTED ||
               (!remoteQID_.isEmpty() && packet.uin != remoteQID_.uin)) {
        // A session a plug-in made for an address has no peer number to hold packets
        // to: whoever answers there is its peer.
        return true;
    }
    if (packet.uin == remoteQID_.uin) {
        if (ZynContact *contact = link_.findContact(remoteQID_, -1)) contact->face = packet.face;
    }
    if (!listener_) return true;
    listener_->onPacketReceived(packet);
    return !alive.expired();
}

bool TcpSession::onHello(TcpInPacket &packet) {
    if (state_ != SESSION_ACCEPTED) return true;
    uint8_t peerIsSender = 0;
    std::string domain;
    packet.readU8(peerIsSender).readString(domain);
    QID peer(packet.uin, std::move(domain));
    // The hello alone names the peer. A caller that names one of our contacts must call
    // from that contact's address, or it would speak for the contact.
    bool believable = !peer.isEmpty() && peer.domain.size() <= QID::kMaxDomainLength;
    if (believable) {
        if (const ZynContact *contact = link_.findContact(peer, -1)) {
            const uint32_t from = peerAddress(sock_);
            believable = from != 0 && (from == contact->ip || from == contact->realIp);
        }
    }
    if (!believable) {
        close();
        return false;
    }
    state_ = SESSION_ESTABLISHED;
    remoteQID_ = std::move(peer);
    isSender_ = peerIsSender ? 0 : 1;
    if (const ZynContact *contact = link_.findContact(remoteQID_, -1)) lanIP_ = contact->realIp;
    std::weak_ptr<char> alive = life_;
    createListener();
    return !alive.expired();
}

void TcpSession::establish() {
    state_ = SESSION_ESTABLISHED;
    auto hello = createPacket(TCP_HELLO);
    hello->writeU8(isSender_);
    if (!remoteQID_.domain.empty()) hello->writeString(link_.myInfo.qid.domain);
    sendPacket(hello);
    // A packet the send buffer cannot take is dropped; its sender's time-out falls back
    // to the server.
    std::list<std::unique_ptr<TcpOutPacket>> queued;
    queued.swap(pending_);
    pendingBytes_ = 0;
    for (auto &packet : queued) sendPacket(packet);
    createListener();
}

void TcpSession::createListener() {
    // A listener attached by the link stays: replacing it would lose it.
    if (listener_) return;
    const Plugin *plugin = findPlugin(name_);
    if (!plugin || plugin->type != PLUGIN_NET) return;
    const auto *net = static_cast<const NetPlugin *>(plugin);
    if (!net->createSession) return;
    std::weak_ptr<char> alive = life_;
    TalvoSessionListener *own = net->createSession(&pluginView_);
    if (alive.expired()) return;
    setPluginListener(own);
}

void TcpSession::setPluginListener(TalvoSessionListener *listener) {
    pluginListener_ = wrapPluginListener(listener);
    listener_ = pluginListener_.get();
}

void TcpSession::socksReply(const uint8_t *data, size_t length) {
    // A reply that does not match leaves the session where it is, never established.
    switch (state_) {
        case SESSION_SOCKS_METHOD: {
            if (length != 2 || data[0] != kSocksVersion) return;
            if (data[1] == kSocksNoAuth) {
                sendSocksConnect();
            } else if (data[1] == kSocksUserPass) {
                const ProxyInfo &socks = link_.options.proxies[PROXY_SOCKS5];
                std::string request(1, static_cast<char>(kSocksAuthVersion));
                request += static_cast<char>(socks.user.size());
                request += socks.user;
                request += static_cast<char>(socks.passwd.size());
                request += socks.passwd;
                sendRaw(request.data(), request.size());
                state_ = SESSION_SOCKS_AUTH;
            }
            return;
        }
        case SESSION_SOCKS_AUTH:
            if (length == 2 && data[0] == kSocksAuthVersion && data[1] == 0) sendSocksConnect();
            return;
        case SESSION_SOCKS_CONNECT:
            if (length == kSocksConnectReplySize && data[0] == kSocksVersion && data[1] == 0)
                establish();
            return;
        default:
            return;
    }
}

void TcpSession::sendSocksConnect() {
    state_ = SESSION_SOCKS_CONNECT;
    const uint8_t request[] = {kSocksVersion,
                               1,
                               0,
                               1,
                               static_cast<uint8_t>(targetIp_ >> 24),
                               static_cast<uint8_t>(targetIp_ >> 16),
                               static_cast<uint8_t>(targetIp_ >> 8),
                               static_cast<uint8_t>(targetIp_),
                               static_cast<uint8_t>(targetPort_ >> 8),
                               static_cast<uint8_t>(targetPort_)};
    sendRaw(request, sizeof request);
}

void TcpSession::sendRaw(const void *data, size_t length) {
    // The proxy's requests are a few bytes on a fresh connection: the socket takes them.
    (void)::send(sock_, data, length, MSG_NOSIGNAL);
}

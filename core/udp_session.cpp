#include "core/udp_session.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/des.h"
#include "core/link.h"
#include "core/proxy_choice.h"
#include "core/records.h"

namespace {

void diagnostic(const std::string &line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string packetLine(const char *before, uint16_t seq, const char *after) {
    return before + std::to_string(seq) + after;
}

}  // namespace

UdpSession::UdpSession(ZynLink *link, Random &random, Clock &clock, Random &sessionIds)
    : link_(link), random_(random), clock_(clock), sessionIds_(sessionIds) {
    socksProxy_.setListener(this);
    httpProxy_.setListener(this);
    sock_ = createSocket(SocketType::Datagram, this);
    initSession();
}

UdpSession::~UdpSession() {
    clearSendQueue();
    // No event may reach a session that is gone, whoever closes the rest later.
    closeSocket(sock_);
}

int UdpSession::proxyType() const {
    return selectedProxy(link_->options);
}

void UdpSession::connect(const std::string &host, uint16_t port) {
    const int proxy = proxyType();
    if (proxy != PROXY_SOCKS5) socksProxy_.stop();
    if (proxy != PROXY_HTTP) httpProxy_.stop();
    if (proxy != kNoProxy) {
        if (proxy == PROXY_SOCKS5) {
            in_addr dotted{};
            if (inet_pton(AF_INET, host.c_str(), &dotted) == 1) serverIP_ = dotted.s_addr;
            socksProxy_.start(link_->options.proxies[PROXY_SOCKS5], sock_);
        } else {
            httpProxy_.start(host, link_->options.proxies[PROXY_HTTP]);
        }
        return;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    // A datagram socket only takes note of its peer here. Without an address to
    // send to, the login could only time out: say so now.
    if (inet_pton(AF_INET, host.c_str(), &server.sin_addr) != 1 ||
        ::connect(sock_, reinterpret_cast<const sockaddr *>(&server), sizeof server) != 0) {
        link_->onConnect(false);
        return;
    }
    sockaddr_in own{};
    socklen_t length = sizeof own;
    if (::getsockname(sock_, reinterpret_cast<sockaddr *>(&own), &length) == 0) {
        localIP_ = ntohl(own.sin_addr.s_addr);
    }
    link_->onConnect(true);
}

void UdpSession::initSession() {
    sessionId_ = static_cast<uint32_t>(sessionIds_.next()) + 1;
    seq_ = static_cast<uint16_t>(random_.next() & 0x3FFF);
    keepAliveMisses_ = 0;
    onlineCount = 0;
    std::fill(std::begin(window_), std::end(window_), 0);
    clearSendQueue();
    receiving_ = true;
}

void UdpSession::writeHeader(OutPacket &packet, uint16_t cmd, uint16_t seq) {
    packet.writeU16(UDP_VERSION).writeU32(0).writeU32(link_->myInfo.qid.uin);
    packet.writeU32(sessionId_).writeU16(cmd).writeU16(seq).writeU16(0);
}

std::unique_ptr<UdpOutPacket> UdpSession::createPacket(uint16_t cmd) {
    // 0 in the server's ack field means "answers nothing": a request numbered 0
    // could never be acknowledged, so the counter skips it when it wraps.
    if (++seq_ == 0) seq_ = 1;
    auto packet = std::make_unique<UdpOutPacket>();
    packet->cmd = cmd;
    packet->seq = seq_;
    writeHeader(*packet, cmd, seq_);
    return packet;
}

uint16_t UdpSession::sendPacket(std::unique_ptr<UdpOutPacket> packet) {
    uint16_t seq = packet->seq;
    bool sendable =
        packet->cmd == UDP_NEW_UIN || packet->cmd == UDP_LOGIN || packet->encrypt(random_);
    if (sendable) {
        packet->attempts = 0;
        packet->expire = clock_.nowSeconds() + kResendSeconds;
        sendDirect(*packet);
    } else {
        // A body too long to pad within the packet is never sent; the next scan of
        // the queue reports it like any request that went unanswered, after the
        // caller has learnt its sequence number.
        packet->attempts = kMaxSends - 1;
        packet->expire = clock_.nowSeconds();
    }
    sendQueue_.push_back(std::move(packet));
    return seq;
}

void UdpSession::sendDirect(const UdpOutPacket &packet) {
    // While a proxy is selected nothing goes out directly, and through the proxy
    // only while it is ready: before that the bytes would reach the proxy as part of
    // its own dialogue, or the server the socket was pointed at before.
    switch (proxyType()) {
        case PROXY_HTTP:
            // Loss is covered by retransmission, so a frame refused does not matter.
            if (httpProxy_.step() == HttpProxy::kOpen && httpProxy_.socket() >= 0)
                (void)httpProxy_.sendFrame(packet.getData(), packet.getLength());
            return;
        case PROXY_SOCKS5:
            if (socksProxy_.step() == SocksProxy::kDone && socksProxy_.socket() >= 0)
                sendRaw(packet);
            return;
        default:
            sendRaw(packet);
    }
}

void UdpSession::sendRaw(const UdpOutPacket &packet) {
    std::string prefix;
    if (proxyType() == PROXY_SOCKS5) {
        // The UDP request header: reserved, fragment 0, the server, its port.
        prefix.assign(3, '\0');
        if (link_->options.proxies[PROXY_SOCKS5].resolve) {
            prefix += '\x01';
            prefix.append(reinterpret_cast<const char *>(&serverIP_), 4);
        } else {
            const std::string &domain = link_->myInfo.qid.domain;
            const size_t length = std::min<size_t>(domain.size(), 255);
            prefix += '\x03';
            prefix += static_cast<char>(length);
            prefix.append(domain, 0, length);
        }
        prefix += static_cast<char>(link_->options.port >> 8);
        prefix += static_cast<char>(link_->options.port & 0xFF);
    }
    const std::string datagram =
        prefix + std::string(reinterpret_cast<const char *>(packet.getData()), packet.getLength());
    // Loss is covered by retransmission, so the result does not matter.
    (void)::send(sock_, datagram.data(), datagram.size(), MSG_NOSIGNAL);
}

void UdpSession::sendAck(uint16_t seq) {
    UdpOutPacket ack;
    ack.cmd = UDP_ACK;
    writeHeader(ack, UDP_ACK, seq);
    sendDirect(ack);
}

void UdpSession::checkSendQueue() {
    int64_t now = clock_.nowSeconds();
    while (!sendQueue_.empty() && sendQueue_.front()->expire <= now) {
        std::unique_ptr<UdpOutPacket> packet = std::move(sendQueue_.front());
        sendQueue_.pop_front();
        if (++packet->attempts >= kMaxSends) {
            diagnostic(packetLine("packet ", packet->seq, " timed out"));
            onSendTimeout(*packet);
            continue;
        }
        diagnostic(packetLine("retransmit packet ", packet->seq, ""));
        packet->expire = now + kResendSeconds;
        sendDirect(*packet);
        sendQueue_.push_back(std::move(packet));
    }
}

void UdpSession::onSendTimeout(const UdpOutPacket &packet) {
    switch (packet.cmd) {
        case UDP_KEEPALIVE:
            if (++keepAliveMisses_ >= 2) link_->onConnect(false);
            break;
        case UDP_LOGIN:
            link_->onConnect(false);
            break;
        default:
            link_->onSendError(packet.seq);
            break;
    }
}

bool UdpSession::takeAnswered(uint16_t seq, uint16_t answer) {
    auto it = std::find_if(sendQueue_.begin(), sendQueue_.end(),
                           [&](const auto &request) { return request->seq == seq; });
    if (it == sendQueue_.end() || answerOf((*it)->cmd) != answer) {
        diagnostic(packetLine("ACK packet ", seq, " is ignored"));
        return false;
    }
    sendQueue_.erase(it);
    diagnostic(packetLine("packet ", seq, " is ACKed"));
    return true;
}

bool UdpSession::received(uint16_t seq) const {
    return (window_[seq / 8] & (1u << (seq % 8))) != 0;
}

void UdpSession::markReceived(uint16_t seq) {
    window_[seq / 8] |= static_cast<uint8_t>(1u << (seq % 8));
}

void UdpSession::forgetReceived(uint16_t seq) {
    window_[seq / 8] &= static_cast<uint8_t>(~(1u << (seq % 8)));
}

void UdpSession::clearSendQueue() {
    sendQueue_.clear();
}

void UdpSession::onSocketRead() {
    uint8_t buffer[UDP_MAX_DATAGRAM];
    ssize_t received = ::recv(sock_, buffer, sizeof buffer, 0);
    if (received < 0) return;
    const uint8_t *datagram = buffer;
    size_t length = static_cast<size_t>(received);
    if (proxyType() == PROXY_SOCKS5) {
        // From the relay: reserved, fragment 0, an IPv4 sender, its address and port.
        static const uint8_t relayHeader[] = {0, 0, 0, 1};
        constexpr size_t kRelayHeaderSize = 10;
        if (length < kRelayHeaderSize || std::memcmp(buffer, relayHeader, 4) != 0) return;
        datagram += kRelayHeaderSize;
        length -= kRelayHeaderSize;
    }
    UdpInPacket packet(datagram, length);
    onPacketReceived(packet);
}

void UdpSession::onEstablished(bool ok) {
    const int proxy = proxyType();
    if (ok) {
        const int control = proxy == PROXY_HTTP ? httpProxy_.socket() : socksProxy_.socket();
        sockaddr_in own{};
        socklen_t length = sizeof own;
        if (::getsockname(control, reinterpret_cast<sockaddr *>(&own), &length) == 0)
            localIP_ = ntohl(own.sin_addr.s_addr);
    }
    link_->onConnect(ok);
}

bool UdpSession::onPacketReceived(UdpInPacket &packet) {
    if (!receiving_ || packet.getLength() < UDP_HEADER_SIZE) return true;
    if (packet.version != UDP_VERSION) {
        diagnostic("can not process packets of version " + std::to_string(packet.version));
        return true;
    }
    if (packet.sessionId != sessionId_) {
        diagnostic("packet does not belong to this session.");
        return true;
    }
    if (packet.seq == 0) {
        // Only a request that the server answers with an acknowledgement alone is
        // done by one.
        if (packet.ackseq != 0 && takeAnswered(packet.ackseq, UDP_ACK)) link_->onAck(packet.ackseq);
        return true;
    }
    const uint16_t seq = packet.seq;
    if (received(seq)) {
        // The server missed our acknowledgement: it gets another, and the packet is
        // not handled twice.
        diagnostic(packetLine("packet ", seq, " is duplicated"));
        sendAck(seq);
        return true;
    }
    const Handling handling = findHandling(packet.cmd);
    if (handling.kind == Kind::None) return true;
    // An answer counts only for the request of this session it names, and only when it
    // is the answer that request gets; anyone who learnt the session id could send the
    // rest. Nothing that is not handled takes its sequence number, so it cannot make a
    // later packet of the server look like a repeat.
    bool answers = false;
    if (handling.kind != Kind::Notice && packet.ackseq != 0) {
        answers = takeAnswered(packet.ackseq, packet.cmd);
        if (!answers) return true;
    } else if (handling.kind == Kind::Answer) {
        return true;
    }
    markReceived(seq);
    ackseq = answers ? packet.ackseq : 0;
    if (packet.cmd == UDP_KEEPALIVE) {
        packet.readU32(onlineCount);
        keepAliveMisses_ = 0;
        return true;
    }
    (this->*handling.read)(packet);
    // Taken back by its reader: not kept, so not acknowledged either.
    if (!received(seq)) return true;
    sendAck(seq);
    return true;
}

void UdpSession::writeUserInfo(OutPacket &packet, const ZynInfo &info) {
    writeProfile(packet, info);
}

uint16_t UdpSession::registerNewUin(const ZynUser &user) {
    initSession();
    desSetPasswordKey(user.passwd.c_str());
    auto packet = createPacket(UDP_NEW_UIN);
    packet->writeString(user.passwd);
    writeUserInfo(*packet, user);
    packet->writeU8(user.auth);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::login(const std::string &password, uint32_t status) {
    initSession();
    uint16_t tcpPort = link_->getListenPort("message");
    desSetPasswordKey(password.c_str());
    auto packet = createPacket(UDP_LOGIN);
    packet->writeString(password).writeU32(status).writeU16(1).writeU32(localIP_);
    packet->writeU16(tcpPort);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::sendKeepAlive() {
    auto packet = createPacket(UDP_KEEPALIVE);
    packet->writeU32(static_cast<uint32_t>(random_.next()));
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::logout() {
    uint16_t seq = sendPacket(createPacket(UDP_LOGOUT));
    clearSendQueue();
    // The logout may be lost: the server would go on sending to this session.
    stopReceiving();
    return seq;
}

void UdpSession::onNewUinReply(UdpInPacket &packet) {
    uint32_t uin = 0;
    std::string domain;
    packet.readU32(uin).readString(domain);
    link_->onNewUIN(QID(uin, domain));
}

void UdpSession::onLoginReply(UdpInPacket &packet) {
    uint8_t error = 0;
    uint32_t address = 0;
    packet.readU8(error);
    if (error == LOGIN_OK) packet.readU32(address).readU32(onlineCount);
    link_->onLoginReply(error, address);
}

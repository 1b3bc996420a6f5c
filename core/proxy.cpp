/*
 * Runs two ways out through a proxy: SocksProxy negotiates SOCKS5 on a TCP connection and then
 * points a separate UDP socket at the relay the proxy names, while HttpProxy opens an HTTP CONNECT
 * tunnel and carries datagrams inside it as length-prefixed frames. Both build on ProxyClient,
 * which resolves and connects, and which reports the outcome through the listener's onEstablished.
 * The socket layer drives each client through onSocketConnect, onSocketRead, onSocketWrite and
 * onSocketClose, and each client's step decides how incoming bytes are read. The listener may
 * close or restart a client from inside a callback, so code that calls it compares attempt_ and
 * the life_ token before touching the buffer again.
 */
#include "core/proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "core/packet.h"
#include "core/records.h"
#include "platform/resolver.h"

namespace {

// A function-local static exists before its first use, whatever the order of static
// initialisation; an empty folder means replies are not logged.
std::string &logFolder() {
    static std::string folder;
    return folder;
}

// Replies can carry what the proxy knows of the user, so the log is the user's alone; it
// keeps the latest replies, starting afresh when the next one would take it past this.
constexpr off_t kReplyLogLimit = 64 * 1024;

// Opens the log for appending without following a symbolic link, and writes only to a regular
// file. When the entry would take the file past kReplyLogLimit, the file is emptied first: a 60
// KiB log and a 5 KiB reply leave a log holding only that reply. If emptying fails, the entry is
// dropped. An entry longer than the limit is still written, alone.
void appendReplyLog(const std::string &reply) {
    if (logFolder().empty()) return;
    const std::string path = (std::filesystem::path(logFolder()) / "zynet-http.log").string();
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // A file left open to group or others is narrowed to the owner's bits before anything is
        // written to it.
        if ((info.st_mode & 077) != 0) ::fchmod(fd, info.st_mode & 0700);
        // The entry ends at the reply's first zero byte, and the blank line separates entries.
        const std::string entry = std::string(reply.c_str()) + "\n\n";
        const off_t size = static_cast<off_t>(entry.size());
        if (info.st_size + size <= kReplyLogLimit || ::ftruncate(fd, 0) == 0) {
            const char *at = entry.data();
            // The loop is needed because write may take only part of the entry. An interrupted
            // write is retried; any other failure, or a write of zero bytes, gives up on the rest.
            for (size_t left = entry.size(); left > 0;) {
                const ssize_t n = ::write(fd, at, left);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                at += n;
                left -= static_cast<size_t>(n);
            }
        }
    }
    ::close(fd);
}

// EINTR counts with the would-block errors, so a read or send cut short by a signal is not retried
// on the spot but waits for the next socket event.
bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

}  // namespace

// Each 3-byte group gives four 6-bit indexes into the alphabet, and a last group of 1 or 2 bytes
// is padded with '='. For "Ma" the group is 0x4D6100, giving indexes 19, 22 and 4, so the result
// is "TWE=".
std::string base64Encode(const void *data, size_t length) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto *bytes = static_cast<const uint8_t *>(data);
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (size_t i = 0; i < length; i += 3) {
        const size_t take = length - i < 3 ? length - i : 3;
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if (take > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (take > 2) group |= bytes[i + 2];
        out += alphabet[(group >> 18) & 0x3F];
        out += alphabet[(group >> 12) & 0x3F];
        out += take > 1 ? alphabet[(group >> 6) & 0x3F] : '=';
        out += take > 2 ? alphabet[group & 0x3F] : '=';
    }
    return out;
}

// Takes frames off the front. With 00 03 a b c 00, the first frame is 3 bytes and at becomes 5;
// the one byte left is under 3, so 5 is returned and that byte stays for the caller. A frame
// counts as used even when take stops at it. A zero-length frame that makes up the last 2 bytes
// waits for a third byte.
size_t splitTunnelFrames(const uint8_t *bytes, size_t length,
                         const std::function<bool(const uint8_t *, size_t)> &take) {
    size_t at = 0;
    while (length - at >= 3) {
        // The length is big-endian: bytes 01 00 give a frame of 256.
        const size_t frame = static_cast<size_t>(bytes[at] << 8 | bytes[at + 1]);
        // An incomplete frame stops the split without being used, so its bytes stay for the next
        // read.
        if (length - at - 2 < frame) break;
        const uint8_t *start = bytes + at + 2;
        at += 2 + frame;
        if (!take(start, frame)) break;
    }
    return at;
}

// For "HTTP/1.0 200 OK\r\n\r\n" the empty line is found at 15, and 19 is returned.
size_t httpReplyLength(const char *text, size_t length) {
    const size_t end = std::string_view(text, length).find("\r\n\r\n");
    return end == std::string_view::npos ? 0 : end + 4;
}

// Skips leading spaces, the first word and the spaces after it, then looks at one character.
// "HTTP/1.1 200 Connection established" has '2' at index 9, so it is true. "HTTP/1.1 407 ..." is
// false, and so is a reply of one word or none.
bool httpReplyOpensTunnel(const std::string &reply) {
    const size_t first = reply.find_first_not_of(' ');
    const size_t gap = first == std::string::npos ? first : reply.find(' ', first);
    const size_t second = gap == std::string::npos ? gap : reply.find_first_not_of(' ', gap);
    return second != std::string::npos && reply[second] == '2';
}

void setProxyLogFolder(const std::string &folder) {
    logFolder() = folder;
}

// ---------------------------------------------------------------------------------

ProxyClient::~ProxyClient() {
    closeSocket(sock_);
}

// closeConnection and the new socket each advance attempt_, so callbacks of an earlier connection
// can tell they are stale.
bool ProxyClient::connectTo(const ProxyInfo &proxy) {
    closeConnection();
    failure_ = ProxyFailure::None;
    uint32_t address = 0;
    in_addr dotted{};
    // A dotted IPv4 text is used as it stands, without a look-up; both paths leave the address in
    // host order.
    if (inet_pton(AF_INET, proxy.host.c_str(), &dotted) == 1) {
        address = ntohl(dotted.s_addr);
    } else if (auto found = blockingResolver().resolveIPv4(proxy.host)) {
        address = *found;
    } else {
        fail(ProxyFailure::HostNotFound);
        return false;
    }
    // Kept for SOCKS, where a relay answer of all zeros means this address.
    proxyAddress_ = address;

    sock_ = createSocket(SocketType::Stream, this);
    ++attempt_;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(proxy.port);
    // A result of 0 means the socket is connected already, so onSocketConnect is called here;
    // other non-negative results return true without it.
    const int started = sock_ < 0 ? -1 : connectSocket(sock_, to);
    if (started < 0) {
        fail(ProxyFailure::ConnectFailed);
        return false;
    }
    if (started == 0) onSocketConnect(true);
    return true;
}

// The failure is recorded and the connection closed before the listener hears. The listener can
// then read failure() and may start a new attempt from inside onEstablished.
void ProxyClient::fail(ProxyFailure why) {
    failure_ = why;
    closeConnection();
    if (listener_) listener_->onEstablished(false);
}

void ProxyClient::succeed() {
    if (listener_) listener_->onEstablished(true);
}

// MSG_NOSIGNAL keeps a broken connection from raising SIGPIPE; the result of send is not looked
// at.
void ProxyClient::sendText(const std::string &bytes) const {
    ::send(sock_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Advancing attempt_ here marks any callback still running for this connection as stale.
void ProxyClient::closeConnection() {
    if (sock_ < 0) return;
    closeSocket(sock_);
    sock_ = -1;
    ++attempt_;
}

// ---------------------------------------------------------------------------------

bool SocksProxy::start(const ProxyInfo &proxy, int udpSocket) {
    user_ = proxy.user;
    // Without a user name no password is ever sent, even when the proxy asks.
    passwd_ = user_.empty() ? std::string() : proxy.passwd;
    udpSocket_ = udpSocket;
    // reply_ is emptied so bytes of an earlier attempt are not taken as part of the next reply.
    reply_.clear();
    // The lengths go out as single bytes: a longer text would be cut and misread.
    if (user_.size() > 255 || passwd_.size() > 255) {
        fail(ProxyFailure::CredentialsTooLong);
        return false;
    }
    return connectTo(proxy);
}

void SocksProxy::onSocketConnect(bool ok) {
    if (!ok) {
        fail(ProxyFailure::ConnectFailed);
        return;
    }
    step_ = kMethodSent;
    // The greeting offers one method: 0 (none) when there is no user name, else 2 (user name and
    // password).
    const char greeting[] = {5, 1, static_cast<char>(user_.empty() ? 0 : 2)};
    sendText(std::string(greeting, sizeof greeting));
}

// kDone and kIdle wait for nothing, so any bytes that arrive then reach the default case and end
// the connection.
size_t SocksProxy::replyLength() const {
    switch (step_) {
        case kMethodSent:
        case kAuthSent:
            return 2;
        case kAssociateSent:
            // Version, status, reserved, address type 1, an IPv4 address and a port.
            return 10;
        default:
            return 0;
    }
}

void SocksProxy::onSocketRead() {
    uint8_t chunk[1024];
    const ssize_t got = ::recv(sock_, chunk, sizeof chunk, 0);
    if (got < 0 && wouldBlock()) return;
    if (got <= 0) {
        fail(ProxyFailure::ConnectionLost);
        return;
    }
    // The connection is a stream: a reply may come in pieces, and is read once whole.
    // More than the reply is the proxy talking out of turn.
    reply_.append(reinterpret_cast<const char *>(chunk), static_cast<size_t>(got));
    const size_t expected = replyLength();
    // A relay of another address type is refused before its address has come.
    const bool otherRelayType = step_ == kAssociateSent && reply_.size() >= 4 && reply_[3] != 1;
    // The reply stays in reply_ until the step's length has come; for example, 6 of the 10 bytes
    // of the associate answer wait for another read.
    if (expected != 0 && reply_.size() < expected && !otherRelayType) return;
    std::string reply;
    // The swap leaves reply_ empty for the next step before any handler runs.
    reply.swap(reply_);
    // Matches only when the whole reply is exactly these bytes, so extra bytes fail the step.
    const auto is = [&](std::initializer_list<uint8_t> wanted) {
        return reply.size() == wanted.size() &&
               std::equal(wanted.begin(), wanted.end(), reply.begin(),
                          [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
    };
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(reply[at]); };
    switch (step_) {
        case kMethodSent:
            // 05 00 means no authentication is wanted, so the relay request goes out at once. 05
            // 02 calls for the RFC 1929 request: version 1, then the user name and the password,
            // each after a one-byte length.
            if (is({5, 0})) {
                enterAssociate();
            } else if (is({5, 2})) {
                std::string auth(1, '\x01');
                auth += static_cast<char>(user_.size());
                auth += user_;
                auth += static_cast<char>(passwd_.size());
                auth += passwd_;
                sendText(auth);
                step_ = kAuthSent;
            } else {
                fail(ProxyFailure::MethodRefused);
            }
            return;
        case kAuthSent:
            // 01 00 is the only answer that accepts the credentials.
            if (is({1, 0}))
                enterAssociate();
            else
                fail(ProxyFailure::AuthRefused);
            return;
        case kAssociateSent: {
            // This check also refuses an answer that otherRelayType let through before it reached
            // 10 bytes.
            if (reply.size() != expected || byte(0) != 5 || byte(1) != 0 || byte(3) != 1) {
                fail(ProxyFailure::RelayRefused);
                return;
            }
            sockaddr_in relay{};
            relay.sin_family = AF_INET;
            // The address and port are copied in network order, as they arrived.
            std::memcpy(&relay.sin_addr.s_addr, reply.data() + 4, 4);
            std::memcpy(&relay.sin_port, reply.data() + 8, 2);
            // A relay address of all zeros means the proxy's own address.
            if (relay.sin_addr.s_addr == 0) relay.sin_addr.s_addr = htonl(proxyAddress_);
            // Connecting the UDP socket sends its datagrams to the relay by default and accepts
            // datagrams only from that address.
            if (::connect(udpSocket_, reinterpret_cast<sockaddr *>(&relay), sizeof relay) != 0) {
                fail(ProxyFailure::RelayRefused);
                return;
            }
            step_ = kDone;
            succeed();
            return;
        }
        default:
            // Nothing more is expected on the control connection.
            fail(ProxyFailure::ConnectionLost);
            return;
    }
}

// The step is set before the UDP check, so a test-mode client also ends at kDone. The bind to port
// 0 lets the system choose a port. The address and port the socket actually holds are read back
// and sent after 05 03 00 01 (version, UDP ASSOCIATE, reserved, IPv4), already in network order.
void SocksProxy::enterAssociate() {
    step_ = kAssociateSent;
    if (udpSocket_ < 0) {
        step_ = kDone;
        succeed();
        return;
    }
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(INADDR_ANY);
    // A socket that is bound already keeps its address: this bind just fails.
    ::bind(udpSocket_, reinterpret_cast<sockaddr *>(&own), sizeof own);
    socklen_t length = sizeof own;
    getsockname(udpSocket_, reinterpret_cast<sockaddr *>(&own), &length);
    std::string request("\x05\x03\x00\x01", 4);
    request.append(reinterpret_cast<const char *>(&own.sin_addr.s_addr), 4);
    request.append(reinterpret_cast<const char *>(&own.sin_port), 2);
    sendText(request);
}

void SocksProxy::onSocketClose() {
    fail(ProxyFailure::ConnectionLost);
}

// ---------------------------------------------------------------------------------

bool HttpProxy::start(const std::string &destHost, const ProxyInfo &proxy) {
    // step_ is set before connecting, so the first bytes read are taken as the HTTP reply. filled_
    // and unsent_ are cleared so nothing of a previous tunnel is delivered or sent.
    destHost_ = destHost;
    user_ = proxy.user;
    passwd_ = proxy.passwd;
    filled_ = 0;
    unsent_.clear();
    step_ = kConnectSent;
    return connectTo(proxy);
}

// A 1200-byte datagram becomes 04 B0 followed by the datagram. Once bytes wait in unsent_, each
// new frame goes behind them so frames stay in order. The kMaxUnsent check refuses a frame whole
// rather than keeping part of it.
bool HttpProxy::sendFrame(const uint8_t *datagram, size_t length) {
    if (length > 0xFFFF) return false;
    std::string frame;
    frame += static_cast<char>(length >> 8);
    frame += static_cast<char>(length & 0xFF);
    frame.append(reinterpret_cast<const char *>(datagram), length);
    if (!unsent_.empty()) {
        if (frame.size() > kMaxUnsent - unsent_.size()) return false;
        unsent_ += frame;
        return true;
    }
    const ssize_t sent = ::send(sock_, frame.data(), frame.size(), MSG_NOSIGNAL);
    // A would-block or interrupted send counts as 0 bytes taken, and the whole frame waits.
    if (sent < 0 && !wouldBlock()) return false;
    const size_t taken = sent > 0 ? static_cast<size_t>(sent) : 0;
    if (taken == frame.size()) return true;
    // For a 102-byte frame of which 40 bytes were taken, 62 bytes wait and a write event is asked
    // for.
    unsent_.assign(frame, taken);
    enableWrite(sock_);
    return true;
}

void HttpProxy::onSocketWrite() {
    if (unsent_.empty() || sock_ < 0) return;
    const ssize_t sent = ::send(sock_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
    // A broken connection is reported by its close.
    if (sent < 0 && !wouldBlock()) return;
    if (sent > 0) unsent_.erase(0, static_cast<size_t>(sent));
    if (!unsent_.empty()) enableWrite(sock_);
}

// For destHost h the request starts "CONNECT h:443 HTTP/1.0". With a user name, a header carries
// user:password in Base64, and an empty line ends the request.
std::string HttpProxy::connectRequest() const {
    std::string request = "CONNECT " + destHost_ + ":" + std::to_string(kTunnelPort) +
                          " HTTP/1.0\r\nUser-agent: Zynet\r\n";
    if (!user_.empty()) {
        const std::string credentials = user_ + ":" + passwd_;
        request += "Proxy-authorization: Basic " +
                   base64Encode(credentials.data(), credentials.size()) + "\r\n";
    }
    return request + "\r\n";
}

void HttpProxy::onSocketConnect(bool ok) {
    if (!ok) {
        fail(ProxyFailure::ConnectFailed);
        return;
    }
    sendText(connectRequest());
}

void HttpProxy::onSocketRead() {
    if (step_ == kConnectSent)
        readReply();
    else if (step_ == kOpen)
        readFrames();
}

// The reply is read up to its empty line, however many reads that takes, so that
// no header line is ever taken for a tunnel frame.
void HttpProxy::readReply() {
    // At most kBufferSize - 1 bytes are read, so a reply never takes more than 4095 bytes of the
    // buffer.
    const ssize_t got = ::recv(sock_, buffer_ + filled_, kBufferSize - 1 - filled_, 0);
    if (got < 0 && wouldBlock()) return;
    if (got <= 0) {
        // A connection lost mid-reply still logs what came.
        if (filled_ > 0) appendReplyLog(std::string(reinterpret_cast<char *>(buffer_), filled_));
        fail(ProxyFailure::ConnectionLost);
        return;
    }
    filled_ += static_cast<size_t>(got);
    const char *text = reinterpret_cast<const char *>(buffer_);
    size_t replyLength = httpReplyLength(text, filled_);
    if (replyLength == 0) {
        // Without the empty line, the code waits for more until the buffer is full; a full 4095
        // bytes are then judged as the reply.
        if (filled_ < kBufferSize - 1) return;
        replyLength = filled_;
    }
    // The text stops at its first zero byte, for both the log and the status check.
    const std::string reply(text, strnlen(text, replyLength));
    // The reply is logged before the check, so refused replies are logged too.
    appendReplyLog(reply);
    if (!httpReplyOpensTunnel(reply)) {
        fail(ProxyFailure::TunnelRefused);
        return;
    }
    // Whatever followed the reply is the first of the tunnel's frames.
    std::memmove(buffer_, buffer_ + replyLength, filled_ - replyLength);
    filled_ -= replyLength;
    step_ = kOpen;
    // succeed may destroy or restart this client. The token is tested first, so attempt_ and step_
    // are read only while the object still exists.
    const std::weak_ptr<char> alive = life_;
    const unsigned attempt = attempt_;
    succeed();
    if (alive.expired() || attempt != attempt_ || step_ != kOpen) return;
    // Frames that came with the reply are delivered now rather than waiting for the next read.
    deliverFrames();
}

void HttpProxy::readFrames() {
    for (;;) {
        // A frame longer than the buffer can never complete: the tunnel is unusable.
        const size_t room = kBufferSize - filled_;
        // A full buffer gives 0 here, which is handled like a closed connection.
        const ssize_t got = room == 0 ? 0 : ::recv(sock_, buffer_ + filled_, room, 0);
        if (got < 0 && wouldBlock()) return;
        if (got <= 0) {
            onSocketClose();
            return;
        }
        filled_ += static_cast<size_t>(got);
        // Reading stops when the listener closed or restarted this client.
        if (!deliverFrames()) return;
    }
}

// Frames shorter than a packet header, or frames that arrive when there is no listener, are
// skipped but still counted as used. After a full pass the used bytes are dropped: a 10-byte
// buffer holding 00 05 and five more bytes keeps its last 3 at the front.
bool HttpProxy::deliverFrames() {
    bool stillOpen = true;
    const size_t used =
        splitTunnelFrames(buffer_, filled_, [&](const uint8_t *frame, size_t length) {
            if (length < UdpInPacket::kHeaderSize || !listener()) return true;
            // The listener may close or restart this client: it reads a copy.
            uint8_t datagram[kBufferSize];
            std::memcpy(datagram, frame, length);
            UdpInPacket packet(datagram, length);
            const std::weak_ptr<char> alive = life_;
            const unsigned attempt = attempt_;
            listener()->onPacketReceived(packet);
            stillOpen = !alive.expired() && attempt == attempt_ && step_ == kOpen;
            return stillOpen;
        });
    // The buffer now belongs to a new attempt or to nothing, so it is left as it is.
    if (!stillOpen) return false;
    std::memmove(buffer_, buffer_ + used, filled_ - used);
    filled_ -= used;
    return true;
}

void HttpProxy::onSocketClose() {
    fail(ProxyFailure::ConnectionLost);
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/socket_layer.h"

class UdpInPacket;
struct ProxyInfo;

// Hears how a proxy client's dialogue ended and, through an HTTP tunnel, the server
// datagrams that arrive on it.
class ProxyListener {
public:
    // The proxy is ready (true), or the attempt failed or the connection was lost.
    virtual void onEstablished(bool ok) = 0;
    virtual bool onPacketReceived(UdpInPacket &packet) {
        (void)packet;
        return true;
    }

protected:
    ~ProxyListener() = default;
};

// Why the last attempt of a proxy client failed, for a caller that shows it.
enum class ProxyFailure {
    None,
    CredentialsTooLong,  // a SOCKS5 user name or password of more than 255 bytes
    HostNotFound,
    ConnectFailed,
    MethodRefused,   // no acceptable SOCKS5 method (05 FF or anything unexpected)
    AuthRefused,     // the user name and password were not accepted
    RelayRefused,    // the UDP ASSOCIATE answer was not a success
    TunnelRefused,   // an HTTP status other than 2xx, or no status at all
    ConnectionLost,  // the proxy closed the connection
};

// The standard Base64 alphabet with padding: 4 characters for every started group
// of 3 bytes.
std::string base64Encode(const void *data, size_t length);

// Splits the tunnel frames (a u16 big-endian length, then that many bytes) off the
// start of bytes while at least 3 bytes remain and the next frame is whole; each
// goes to take, which returns false to stop. Returns the number of bytes used.
size_t splitTunnelFrames(const uint8_t *bytes, size_t length,
                         const std::function<bool(const uint8_t *, size_t)> &take);
// The length of an HTTP reply up to and including its empty line; 0 while the empty
// line has not come.
size_t httpReplyLength(const char *text, size_t length);
// True when the second blank-separated word of the reply starts with 2 (a 2xx status).
bool httpReplyOpensTunnel(const std::string &reply);

// The HTTP proxy's replies are appended to zynet-http.log in this folder (the
// program's config folder); with no folder set nothing is logged.
void setProxyLogFolder(const std::string &folder);

// The part the two clients share: the control connection, the listener and the
// failure reason.
class ProxyClient : public SocketListener {
public:
    ProxyClient() = default;
    virtual ~ProxyClient();
    ProxyClient(const ProxyClient &) = delete;
    ProxyClient &operator=(const ProxyClient &) = delete;

    // Set by the owner before start.
    void setListener(ProxyListener *listener) { listener_ = listener; }
    // The connection to the proxy, -1 when there is none.
    int socket() const { return sock_; }
    ProxyFailure failure() const { return failure_; }
    // Closes the connection without a word: the owner no longer uses this proxy.
    void stop() { closeConnection(); }

protected:
    // Closes a previous connection, resolves the proxy host (a dotted address
    // directly, else by the blocking resolver) and starts connecting to it. False
    // when that failed at once; the listener has been told.
    bool connectTo(const ProxyInfo &proxy);
    // Closes the connection and tells the listener, once for the attempt.
    void fail(ProxyFailure why);
    void succeed();
    void sendText(const std::string &bytes) const;
    void closeConnection();
    ProxyListener *listener() const { return listener_; }

    int sock_ = -1;
    uint32_t proxyAddress_ = 0;  // host order
    // Changes with every connection made or closed, and the token goes away with
    // this client, so code that called the listener can tell what still holds.
    unsigned attempt_ = 0;
    std::shared_ptr<char> life_ = std::make_shared<char>();

private:
    ProxyListener *listener_ = nullptr;
    ProxyFailure failure_ = ProxyFailure::None;
};

// SOCKS5 (RFC 1928, user name and password by RFC 1929): negotiates, then asks for
// a UDP relay and points the UDP socket at it. Without a UDP socket (test mode) it
// reports success once the greeting or the authentication was accepted.
class SocksProxy : public ProxyClient {
public:
    enum Step { kIdle = -1, kMethodSent = 0, kAuthSent = 1, kAssociateSent = 2, kDone = 3 };

    // udpSocket -1: test mode. False when it failed at once (the listener was told).
    bool start(const ProxyInfo &proxy, int udpSocket);
    int step() const { return step_; }

    void onSocketRead() override;
    void onSocketConnect(bool ok) override;
    void onSocketClose() override;

private:
    void enterAssociate();
    // The length of the reply the current step waits for; 0 when none is due.
    size_t replyLength() const;

    int step_ = kIdle;
    // What came of the reply being read.
    std::string reply_;
    std::string user_;
    std::string passwd_;
    int udpSocket_ = -1;
};

// An HTTP CONNECT tunnel to the server's port 443 carrying datagrams as frames of a
// u16 big-endian length and the datagram.
class HttpProxy : public ProxyClient {
public:
    static constexpr size_t kBufferSize = 4096;
    static constexpr uint16_t kTunnelPort = 443;
    // The most bytes of frames that wait for the connection to take them.
    static constexpr size_t kMaxUnsent = 64 * 1024;
    enum Step { kIdle = -1, kConnectSent = 0, kOpen = 1 };

    bool start(const std::string &destHost, const ProxyInfo &proxy);
    int step() const { return step_; }

    // Sends the datagram as one frame. What the connection does not take at once goes
    // when it can, before any later frame; a frame that does not fit whole behind what
    // waits is refused (false), never cut, since the far end could not tell where the
    // next one starts.
    bool sendFrame(const uint8_t *datagram, size_t length);

    void onSocketRead() override;
    void onSocketConnect(bool ok) override;
    void onSocketWrite() override;
    void onSocketClose() override;

private:
    // The log never sees it: it carries the password.
    std::string connectRequest() const;
    void readReply();
    void readFrames();
    // Hands every whole frame to the listener; false when the listener closed or
    // restarted this client meanwhile.
    bool deliverFrames();

    int step_ = kIdle;
    uint8_t buffer_[kBufferSize] = {};
    size_t filled_ = 0;
    std::string unsent_;
    std::string destHost_;
    std::string user_;
    std::string passwd_;
};

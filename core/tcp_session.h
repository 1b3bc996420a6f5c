#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "core/packet.h"
#include "core/plugin_abi.h"
#include "core/qid.h"
#include "core/socket_layer.h"

class ZynLink;
class ZynLinkBase;

// Commands of the peer protocol. Each frame is a u16 length and a packet of the 13-byte
// header (version 1, reserved 0, command, sender's number, sender's face) and a body.
constexpr uint16_t TCP_HELLO = 0x0001;
constexpr uint16_t TCP_MSG = 0x1000;
constexpr uint16_t TCP_MSG_ACK = 0x1001;

// What a peer session's owner hears. It belongs to itself: the session never deletes it.
class TcpSessionListener {
public:
    // The bytes the connection could not take at once have gone out.
    virtual void onSend() = 0;
    // byPeer: the peer or the network ended the connection (true), or the link dropped
    // the session (false). The listener frees itself here.
    virtual void onClose(bool byPeer) = 0;
    virtual bool onPacketReceived(TcpInPacket &packet) = 0;
    virtual ~TcpSessionListener() = default;
};

// The view of a peer session that listeners and plug-ins get.
class TcpSessionBase {
public:
    virtual ZynLinkBase *getLink() = 0;
    virtual int getSocket() = 0;
    virtual QID getRemoteQID() = 0;
    // Unlinks and deletes the session; the listener is not told.
    virtual void destroy() = 0;
    // Drops the queued packets and closes the connection.
    virtual void shutdown() = 0;
    // This side asked for the session (or sent the message that led to it).
    virtual bool isSender() = 0;
    // Asks for onSend once the bytes the connection could not take have gone.
    virtual void enableWrite() = 0;
    // A packet with the header written: version 1, reserved 0, cmd, own number and face.
    virtual std::unique_ptr<TcpOutPacket> createPacket(uint16_t cmd) = 0;
    // Takes the packet and returns true when it was sent, buffered or queued; false when
    // the send buffer (or the queue before establishment) has no room for it, and the
    // caller keeps it.
    virtual bool sendPacket(std::unique_ptr<TcpOutPacket> &packet) = 0;
    virtual ~TcpSessionBase() = default;
};

// One TCP connection with a peer, direct or through the SOCKS5 proxy. It says hello,
// frames packets with a 16-bit length, keeps what the socket cannot take at once, and
// hands every received packet to its listener. The link owns it; it deletes itself when
// it ends.
class TcpSession : public TcpSessionBase, public SocketListener {
public:
    static constexpr size_t kBufferSize = 4096;
    // Frame bytes that may wait for establishment; a session that never comes up must not
    // hold on to everything its sender keeps giving it.
    static constexpr size_t kMaxPendingBytes = 16 * kBufferSize;

    enum State {
        SESSION_CLOSED = 0,
        SESSION_CONNECTING = 1,
        SESSION_SOCKS_METHOD = 2,
        SESSION_SOCKS_AUTH = 3,
        SESSION_SOCKS_CONNECT = 4,
        SESSION_ACCEPTED = 5,
        SESSION_ESTABLISHED = 6,
    };

    // Takes the LAN address of the link's contact of that key (any kind), if there is one.
    TcpSession(ZynLink &link, std::string name, const QID &qid);
    ~TcpSession() override;
    TcpSession(const TcpSession &) = delete;
    TcpSession &operator=(const TcpSession &) = delete;

    // Starts the connection to ip:port (host order) by the peer rule: a peer behind the
    // same public address is reached at its LAN address; any other only when it reported
    // its LAN address as its address, then through the SOCKS5 proxy when one is set (the
    // same proxy rule as the server session's; an HTTP proxy carries no peer sessions,
    // so there is none then). False when no connection is under way.
    bool connect(uint32_t ip, uint16_t port, bool isSender);
    // Takes the waiting connection of a listening socket; then waits for the hello.
    bool accept(int listenHandle);
    // Listens for peers under the session's name.
    bool listen();
    // The link drops the session: the listener hears onClose(false), the session goes.
    void close();
    // Drops the packets waiting for establishment.
    void clearPending();
    void setListener(TcpSessionListener *listener) { listener_ = listener; }
    // A plug-in's listener, behind an adapter that the session keeps.
    void setPluginListener(TalvoSessionListener *listener);

    // Received bytes as one read would bring them (at most the room left in the receive
    // buffer is taken). The session may be gone afterwards: false then.
    bool receive(const uint8_t *data, size_t length);

    ZynLinkBase *getLink() override;
    int getSocket() override { return sock_; }
    QID getRemoteQID() override { return remoteQID_; }
    void destroy() override;
    void shutdown() override;
    bool isSender() override { return isSender_ != 0; }
    void enableWrite() override;
    std::unique_ptr<TcpOutPacket> createPacket(uint16_t cmd) override;
    bool sendPacket(std::unique_ptr<TcpOutPacket> &packet) override;

    void onSocketRead() override;
    void onSocketConnect(bool ok) override;
    void onSocketWrite() override;
    void onSocketClose() override;

    const std::string &name() const { return name_; }
    const QID &remoteQID() const { return remoteQID_; }
    State state() const { return state_; }
    TcpSessionListener *listener() const { return listener_; }
    bool viaSocks() const { return viaSocks_ != 0; }
    size_t pendingCount() const { return pending_.size(); }
    size_t unsentBytes() const { return sendFill_; }
    // When an accepted session began to wait for the hello.
    std::chrono::steady_clock::time_point acceptedAt() const { return acceptedAt_; }
    // The session as the plug-in interface hands it over.
    TalvoSession *pluginView() { return &pluginView_; }

private:
    // The socket is connected, directly or through the proxy: hello, queued packets,
    // then the plug-in's listener.
    void establish();
    void createListener();
    // The connection could not be made: closed, without a descriptor.
    void failConnect();
    void socksReply(const uint8_t *data, size_t length);
    void sendSocksConnect();
    void sendRaw(const void *data, size_t length);
    // Splits the receive buffer into frames; false when the session went meanwhile.
    bool walkFrames();
    // False when the session went meanwhile.
    bool dispatch(const uint8_t *packetData, size_t length);
    // False when the hello was refused and the session closed.
    bool onHello(TcpInPacket &packet);
    // The connection ended from outside.
    void end();

    ZynLink &link_;
    std::string name_;
    QID remoteQID_;
    int sock_ = -1;
    State state_ = SESSION_CONNECTING;
    TcpSessionListener *listener_ = nullptr;
    std::unique_ptr<TcpSessionListener> pluginListener_;
    uint8_t isSender_ = 1;
    uint8_t viaSocks_ = 0;
    uint32_t targetIp_ = 0;  // host order
    uint16_t targetPort_ = 0;
    std::chrono::steady_clock::time_point acceptedAt_;
    uint32_t lanIP_ = 0;  // host order
    std::list<std::unique_ptr<TcpOutPacket>> pending_;
    size_t pendingBytes_ = 0;
    uint8_t recvBuf_[kBufferSize] = {};
    size_t recvFill_ = 0;
    uint8_t sendBuf_[kBufferSize] = {};
    size_t sendFill_ = 0;
    TalvoSession pluginView_;
    // Goes away with the session, so code that called out can tell whether it still lives.
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/packet.h"
#include "core/proxy.h"
#include "core/qid.h"
#include "core/random.h"
#include "core/socket_layer.h"
#include "core/udp_protocol.h"

class ZynInfo;
class ZynLink;
class ZynUser;

// The client's one session with its server: a reliable request-and-acknowledge
// protocol over UDP. Every request is numbered, queued and sent again every 10 s
// until the server answers it, and given up after its third send; what the server
// sends is acknowledged, and repeats and foreign datagrams are filtered out. The
// server's packets are not authenticated: an answer is taken only for the pending
// request it names, and only when it is the answer that request gets.
// Diagnostic lines go to standard output.
//
// The senders and readers of the individual commands are members too: a reader
// takes a server packet apart and calls the link; findHandling lists them by command.
class UdpSession : public SocketListener, public ProxyListener {
public:
    static constexpr int kResendSeconds = 10;
    static constexpr int kMaxSends = 3;
    static constexpr int kNoProxy = -1;

    // Makes the UDP socket at once. Session ids come from sessionIds; the other
    // random values (first sequence numbers, check-code positions, keep-alive values)
    // from random.
    UdpSession(ZynLink *link, Random &random, Clock &clock = systemClock(),
               Random &sessionIds = systemRandom());
    // Drops every queued request without notice.
    virtual ~UdpSession();
    UdpSession(const UdpSession &) = delete;
    UdpSession &operator=(const UdpSession &) = delete;

    // host: a dotted IPv4 address, or a name when a proxy resolves it. Directly:
    // fixes the server as the socket's peer and reports the connection up at once
    // through the link. Through the proxy the options select: starts it, and the
    // link hears the outcome.
    void connect(const std::string &host, uint16_t port);

    // A new session: new id (1 to 32768), new first sequence number, nothing queued or
    // seen, and the server's datagrams taken again.
    void initSession();
    // A request with the header written and the next sequence number; the caller
    // appends the body.
    std::unique_ptr<UdpOutPacket> createPacket(uint16_t cmd);
    // Encrypts (except registration and login), sends and queues the request;
    // returns its sequence number.
    uint16_t sendPacket(std::unique_ptr<UdpOutPacket> packet);
    // Sends once, never queued.
    virtual void sendDirect(const UdpOutPacket &packet);
    void sendAck(uint16_t seq);
    // Sends again what is due and gives up what was sent three times; the main
    // window calls it every 10 s while a login or registration is running or done.
    void checkSendQueue();
    void clearSendQueue();

    // Requests.
    uint16_t registerNewUin(const ZynUser &user);
    uint16_t login(const std::string &password, uint32_t status);
    uint16_t sendKeepAlive();
    // Sent exactly once: every queued request, the logout too, is dropped, and the
    // session takes nothing more from the server (as stopReceiving).
    uint16_t logout();
    uint16_t getContactList();
    uint16_t changeStatus(uint32_t status);
    uint16_t getUserInfo(const QID &qid);
    // The password goes along only when newPassword is true.
    uint16_t updateInfo(const ZynUser &user, bool newPassword);
    uint16_t getMyInfo();
    // text: the message's text form.
    uint16_t sendMessage(uint8_t type, const QID &qid, const std::string &text);
    // domain empty: this server.
    uint16_t searchOnline(const std::string &domain);
    uint16_t searchUin(const QID &qid);
    // Users by nick and e-mail, from number startUin on.
    uint16_t searchCustom(const std::string &nick, const std::string &email, uint32_t startUin);
    uint16_t addFriend(const QID &qid);
    uint16_t delFriend(const QID &qid);
    uint16_t broadcastMessage(uint8_t type, const std::string &text);
    uint16_t getServerList();
    uint16_t getGroupList(uint16_t type);
    uint16_t searchGroup(uint32_t groupId);
    uint16_t getRemoteContactList();
    uint16_t createGroup(uint16_t type, const std::string &name, const std::string &password);
    uint16_t enterGroup(uint32_t groupId, const std::string &password);
    uint16_t exitGroup(uint32_t groupId);
    uint16_t startGroup(uint32_t groupId);
    uint16_t sendGroupMessage(uint32_t groupId, const std::string &text);
    // A group command with the group id written; the group's plug-in appends its
    // sub-command and data, then hands it to sendPacket.
    std::unique_ptr<UdpOutPacket> createGroupPacket(uint32_t groupId);
    uint16_t sendWebMessage(uint32_t uin, const std::string &text);

    // From now until the next initSession nothing the server sends is handled or
    // acknowledged, whichever way it comes: the session has ended (logout, the program
    // ending), and whatever still comes for it belongs to the user who had it, not to
    // whoever is loaded next. Unacknowledged, it stays in the server's mailbox for that
    // user's next sign-in. Requests still go out.
    void stopReceiving() { receiving_ = false; }

    void onSocketRead() override;
    void onEstablished(bool ok) override;
    bool onPacketReceived(UdpInPacket &packet) override;

    // The ack seq of the server packet being handled, so that whoever answers it
    // can find the window waiting for that request.
    uint16_t ackseq = 0;
    // Users online, from the login reply and each keep-alive reply.
    uint32_t onlineCount = 0;

    int socket() const { return sock_; }
    uint32_t sessionId() const { return sessionId_; }
    uint32_t localIP() const { return localIP_; }
    int keepAliveMisses() const { return keepAliveMisses_; }
    const std::list<std::unique_ptr<UdpOutPacket>> &sendQueue() const { return sendQueue_; }

protected:
    // After the third send: lost keep-alives and logins are a lost connection, any
    // other request a send error for the window waiting on it.
    virtual void onSendTimeout(const UdpOutPacket &packet);

private:
    using Reader = void (UdpSession::*)(UdpInPacket &packet);
    // What a server packet is: the answer to a request of ours, a notice of the
    // server's own, either (an answer names its request, a notice none), or nothing
    // this client reads.
    enum class Kind { None, Answer, Notice, AnswerOrNotice };
    struct Handling {
        Kind kind = Kind::None;
        Reader read = nullptr;
    };
    static Handling findHandling(uint16_t cmd);
    // The server packet that answers a request of that command, UDP_ACK when an
    // acknowledgement alone does, 0 when no answer is awaited.
    static uint16_t answerOf(uint16_t requestCmd);

    // True when a queued request with that seq was there, is answered by the server
    // packet answer (UDP_ACK: an acknowledgement alone), and is removed.
    bool takeAnswered(uint16_t seq, uint16_t answer);
    // True when a server packet with that seq was handled in this session.
    bool received(uint16_t seq) const;
    void markReceived(uint16_t seq);
    // A reader whose packet could not be kept takes its seq back: the packet is then
    // not acknowledged, and the server's repeat of it is handled as new.
    void forgetReceived(uint16_t seq);

    void writeHeader(OutPacket &packet, uint16_t cmd, uint16_t seq);
    void writeUserInfo(OutPacket &packet, const ZynInfo &info);
    // One datagram on the UDP socket, behind the relay header when through SOCKS5.
    void sendRaw(const UdpOutPacket &packet);
    // The proxy the options select for the session's datagrams, or kNoProxy.
    int proxyType() const;

    static void readUserInfo(InPacket &packet, ZynInfo &info);
    uint16_t sendQid(uint16_t cmd, const QID &qid);
    uint16_t sendGroupId(uint16_t cmd, uint32_t groupId);

    void onNewUinReply(UdpInPacket &packet);
    void onLoginReply(UdpInPacket &packet);
    void onContactListReply(UdpInPacket &packet);
    void onUserInfoReply(UdpInPacket &packet);
    void onMyInfoReply(UdpInPacket &packet);
    void onAddFriendReply(UdpInPacket &packet);
    void onServerListReply(UdpInPacket &packet);
    void onGroupListReply(UdpInPacket &packet);
    void onSearchGroupReply(UdpInPacket &packet);
    void onRemoteContactListReply(UdpInPacket &packet);
    void onCreateGroupReply(UdpInPacket &packet);
    void onEnterGroupReply(UdpInPacket &packet);
    void onStartGroupReply(UdpInPacket &packet);
    void onGroupMessage(UdpInPacket &packet);
    void onGroupCmd(UdpInPacket &packet);
    void onUserOnline(UdpInPacket &packet);
    void onUserOffline(UdpInPacket &packet);
    void onMultiOnline(UdpInPacket &packet);
    void onStatusChanged(UdpInPacket &packet);
    void onRecvMessage(UdpInPacket &packet);
    void onSearchResult(UdpInPacket &packet);
    void onGroupTypes(UdpInPacket &packet);
    void onMemberEntered(UdpInPacket &packet);
    void onMemberExited(UdpInPacket &packet);
    void onWebMessage(UdpInPacket &packet);

    ZynLink *link_;
    Random &random_;
    Clock &clock_;
    Random &sessionIds_;
    int sock_ = -1;
    uint32_t sessionId_ = 0;
    uint16_t seq_ = 0;
    uint8_t window_[8192] = {};
    std::list<std::unique_ptr<UdpOutPacket>> sendQueue_;
    int keepAliveMisses_ = 0;
    bool receiving_ = true;
    uint32_t localIP_ = 0;   // host order
    uint32_t serverIP_ = 0;  // network order, for SOCKS5 relay headers of address type 1
    SocksProxy socksProxy_;
    HttpProxy httpProxy_;
};

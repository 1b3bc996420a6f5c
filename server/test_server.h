#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "server/account_store.h"
#include "server/command_table.h"
#include "server/server_session.h"
#include "server/server_state.h"

class UdpInPacket;

// Where the server's datagrams go: the socket, or a test's recorder.
class DatagramSender {
public:
    virtual void sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) = 0;

protected:
    ~DatagramSender() = default;
};

// The server side of the client-server protocol, without sockets: datagrams come in
// through onDatagram, go out through the sender, and tick drives retransmission.
// Single-threaded; every call happens on the event loop's thread.
class TestServer {
public:
    // A session not heard from for three keep-alive periods is gone.
    static constexpr int64_t kIdleSeconds = 360;
    // One that never logged in (a registration on its way) lasts only as long as its
    // client may repeat the request, and at most ServerConfig::maxSessionsNotLoggedIn
    // of them are kept, so that a flood of them cannot pile up.
    static constexpr int64_t kNotLoggedInSeconds =
        ServerSession::kResendSeconds * ServerSession::kMaxSends;

    TestServer(AccountStore &accounts, DatagramSender &sender, Clock &clock, bool verbose,
               ServerConfig config = {});

    void onDatagram(const uint8_t *data, size_t length, const sockaddr_in &from);
    // Resends or gives up the server's unacknowledged packets and forgets silent
    // sessions; the socket adapter calls it every second.
    void tick();

    // For command handlers.
    AccountStore &accounts() { return accounts_; }
    ServerState &state() { return state_; }
    Clock &clock() { return clock_; }
    // The session of a user logged in now, or null.
    ServerSession *findOnline(uint32_t uin);
    uint32_t onlineCount() const;
    // A packet answering the request: the session's next seq, the request's seq as
    // ack seq. The handler writes the body and hands it to reply.
    std::unique_ptr<UdpOutPacket> createReply(Request &request, uint16_t cmd);
    enum class Delivery { UntilAcked, Once };
    // Sends the answer and keeps it for a repeat of the request. A reply the client
    // never acknowledges (the keep-alive reply) goes Once.
    void reply(Request &request, std::unique_ptr<UdpOutPacket> packet,
               Delivery delivery = Delivery::UntilAcked);
    // A pure acknowledgement, for requests answered by nothing else.
    void acknowledge(Request &request);
    // A packet of the server's own, resent until the client acknowledges it.
    void send(ServerSession &session, std::unique_ptr<UdpOutPacket> packet);
    // One session per number: the session that registers a number or logs in to it
    // ends the one that held it before.
    void takeNumber(ServerSession &session, uint32_t uin);
    void logIn(ServerSession &session, uint32_t uin);
    // The session goes once the request being handled is done.
    void end(ServerSession &session);
    size_t sessionCount() const { return sessions_.size(); }
    // How many sessions the server has looked at so far: one for each found by key,
    // all of them at each tick. A request finds its sessions by key, so its share
    // stays the same however many sessions there are.
    uint64_t sessionsVisited() const { return sessionsVisited_; }

private:
    using SessionKey = std::tuple<uint32_t, uint16_t, uint32_t>;  // ip, port, session id
    static SessionKey keyOf(const ServerSession &session);

    ServerSession &open(const sockaddr_in &from, const SessionKey &key);
    void handleRequest(ServerSession &session, const uint8_t *data, size_t length,
                       const Command &command, const std::string &from);
    bool decryptBody(const ServerSession &session, std::string &datagram);
    void transmit(const ServerSession &session, const Packet &packet);
    void release(ServerSession &session);
    void dropEndedSessions();
    void log(const std::string &line);

    AccountStore &accounts_;
    ServerState state_;
    DatagramSender &sender_;
    Clock &clock_;
    bool verbose_;
    CommandTable commands_;
    std::map<SessionKey, std::unique_ptr<ServerSession>> sessions_;
    // What takeNumber keeps: the session that holds each number now, logged in or not.
    std::unordered_map<uint32_t, ServerSession *> numbered_;
    // The sessions not logged in, oldest first, by ServerSession::opened.
    std::map<uint64_t, SessionKey> notLoggedIn_;
    uint64_t opened_ = 0;
    uint32_t onlineCount_ = 0;
    std::vector<SessionKey> ending_;
    uint64_t sessionsVisited_ = 0;
};

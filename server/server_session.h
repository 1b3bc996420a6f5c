#pragma once

#include <netinet/in.h>

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/packet.h"
#include "core/records.h"

// The server's side of one client session: the client's address and session id,
// who it is, and the reliability state of both directions.
class ServerSession {
public:
    static constexpr int kResendSeconds = 10;
    static constexpr int kMaxSends = 3;

    ServerSession(const sockaddr_in &address, uint32_t sessionId, int64_t now, uint64_t opened);

    const sockaddr_in &address() const { return address_; }
    uint32_t sessionId() const { return sessionId_; }
    // Its place in the order the server opened sessions.
    uint64_t opened() const { return opened_; }

    // 0 until the session registered or logged in a number.
    uint32_t uin = 0;
    bool loggedIn = false;
    // The key of the client's encrypted request bodies once logged in. A password
    // change takes effect at the next login, as in the client.
    std::string password;
    // From the login and status changes: what the user's friends are told.
    uint32_t status = STATUS_OFFLINE;
    uint32_t lanIp = 0;
    uint16_t tcpPort = 0;
    // The last user of the previous online search, which the next one continues from.
    uint32_t onlineSearchCursor = 0;
    // When the client was last heard; a silent session is dropped in time.
    int64_t lastHeard;
    // Set by TestServer::end; the server drops the session after the request.
    bool ended = false;

    // A packet to this client with the header written: the next own seq (never 0,
    // which marks a pure acknowledgement) and the client seq it answers.
    std::unique_ptr<UdpOutPacket> createPacket(uint16_t cmd, uint16_t ackseq);
    // A pure acknowledgement of a client request: own seq 0.
    std::unique_ptr<UdpOutPacket> createAck(uint16_t clientSeq) const;

    // False when the client seq was seen before in this session.
    bool markReceived(uint16_t clientSeq);
    // What was sent in answer to a client request, sent again when the request comes
    // again (its answer may have been lost). Only the most recent answers are kept.
    void rememberAnswer(uint16_t clientSeq, const Packet &answer);
    const std::vector<uint8_t> *answerTo(uint16_t clientSeq) const;

    // Own packets the client has not acknowledged, resent until it does.
    void queue(std::unique_ptr<UdpOutPacket> packet, int64_t now);
    bool onAck(uint16_t seq);
    using Resend = std::function<void(const UdpOutPacket &)>;
    using TimedOut = std::function<void(const UdpOutPacket &)>;
    // Same rule as the client: three sends, kResendSeconds apart, then given up.
    void checkSendQueue(int64_t now, const Resend &resend, const TimedOut &timedOut);
    size_t queued() const { return sendQueue_.size(); }

private:
    static constexpr size_t kAnswersKept = 1024;

    sockaddr_in address_;
    uint32_t sessionId_;
    uint64_t opened_;
    uint16_t seq_ = 0;
    std::bitset<65536> received_;
    std::map<uint16_t, std::vector<uint8_t>> answers_;
    std::deque<uint16_t> answerOrder_;
    std::list<std::unique_ptr<UdpOutPacket>> sendQueue_;
};

void writeServerHeader(OutPacket &out, uint32_t uin, uint32_t sessionId, uint16_t cmd, uint16_t seq,
                       uint16_t ackseq);

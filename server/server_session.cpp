/*
 * Keeps one client session's reliability state for both directions. Outgoing packets get their seq
 * from createPacket. Those passed to queue wait there until onAck removes them or checkSendQueue
 * gives them up. Incoming, markReceived detects a client seq seen before. rememberAnswer and
 * answerTo keep recent answers, so a repeated request can get the same bytes again.
 */
#include "server/server_session.h"

#include "core/udp_protocol.h"

void writeServerHeader(OutPacket &out, uint32_t uin, uint32_t sessionId, uint16_t cmd, uint16_t seq,
                       uint16_t ackseq) {
    out.writeU16(UDP_VERSION).writeU32(0).writeU32(uin).writeU32(sessionId);
    out.writeU16(cmd).writeU16(seq).writeU16(ackseq);
}

ServerSession::ServerSession(const sockaddr_in &address, uint32_t sessionId, int64_t now,
                             uint64_t opened)
    : lastHeard(now), address_(address), sessionId_(sessionId), opened_(opened) {}

std::unique_ptr<UdpOutPacket> ServerSession::createPacket(uint16_t cmd, uint16_t ackseq) {
    // The own seq wraps from 65535 to 1, skipping 0, which marks a pure acknowledgement.
    if (++seq_ == 0) seq_ = 1;
    auto packet = std::make_unique<UdpOutPacket>();
    packet->cmd = cmd;
    packet->seq = seq_;
    writeServerHeader(*packet, uin, sessionId_, cmd, seq_, ackseq);
    return packet;
}

// An acknowledgement does not advance seq_ and is never queued, so it is sent once.
std::unique_ptr<UdpOutPacket> ServerSession::createAck(uint16_t clientSeq) const {
    auto packet = std::make_unique<UdpOutPacket>();
    packet->cmd = UDP_ACK;
    writeServerHeader(*packet, uin, sessionId_, UDP_ACK, 0, clientSeq);
    return packet;
}

bool ServerSession::markReceived(uint16_t clientSeq) {
    // A seq is never cleared, so each value is accepted only once in the session's life.
    if (received_.test(clientSeq)) return false;
    received_.set(clientSeq);
    return true;
}

void ServerSession::rememberAnswer(uint16_t clientSeq, const Packet &answer) {
    // When the answer to a seq is replaced, its place in answerOrder_ stays. When the 1025th
    // distinct seq arrives, the answer that was remembered first is dropped.
    auto [it, fresh] = answers_.try_emplace(clientSeq);
    it->second.assign(answer.getData(), answer.getData() + answer.getLength());
    if (!fresh) return;
    answerOrder_.push_back(clientSeq);
    if (answerOrder_.size() > kAnswersKept) {
        answers_.erase(answerOrder_.front());
        answerOrder_.pop_front();
    }
}

const std::vector<uint8_t> *ServerSession::answerTo(uint16_t clientSeq) const {
    auto it = answers_.find(clientSeq);
    return it == answers_.end() ? nullptr : &it->second;
}

void ServerSession::queue(std::unique_ptr<UdpOutPacket> packet, int64_t now) {
    packet->attempts = 0;
    packet->expire = now + kResendSeconds;
    sendQueue_.push_back(std::move(packet));
}

bool ServerSession::onAck(uint16_t seq) {
    // The search is linear; an acknowledgement whose seq is not queued returns false and changes
    // nothing.
    for (auto it = sendQueue_.begin(); it != sendQueue_.end(); ++it) {
        if ((*it)->seq == seq) {
            sendQueue_.erase(it);
            return true;
        }
    }
    return false;
}

void ServerSession::checkSendQueue(int64_t now, const Resend &resend, const TimedOut &timedOut) {
    // Every packet is appended with now + kResendSeconds, so while now does not go back the front
    // expires first. For a packet queued at t=0: resent at 10, resent at 20, handed to timedOut at
    // 30.
    while (!sendQueue_.empty() && sendQueue_.front()->expire <= now) {
        std::unique_ptr<UdpOutPacket> packet = std::move(sendQueue_.front());
        sendQueue_.pop_front();
        // After timedOut returns, the packet is destroyed when the unique_ptr leaves scope; the
        // callback must not keep a reference to it.
        if (++packet->attempts >= kMaxSends) {
            timedOut(*packet);
            continue;
        }
        packet->expire = now + kResendSeconds;
        resend(*packet);
        sendQueue_.push_back(std::move(packet));
    }
}

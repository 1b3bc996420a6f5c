#include "core/msg_session.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <ctime>
#include <memory>

#include "core/link.h"
#include "core/records.h"

namespace {

uint32_t directSeq = 0xFFFFFFFF;

// What only the server speaks for: its own sender and the authorisation messages.
bool onlyFromServer(const QID &sender, uint8_t type) {
    return sender.uin == SYSTEM_UIN || (type >= MSG_AUTH_ACCEPTED && type <= MSG_ADDED);
}

}  // namespace

MsgSession::MsgSession(TcpSessionBase *session)
    : session_(session), link_(static_cast<ZynLink *>(session->getLink())) {}

uint32_t MsgSession::sendMessage(uint8_t type, const std::string &text) {
    const uint32_t seq = --directSeq;
    auto packet = session_->createPacket(TCP_MSG);
    packet->writeU32(seq).writeU8(type).writeU32(static_cast<uint32_t>(std::time(nullptr)));
    packet->writeString(text);
    session_->sendPacket(packet);
    unacknowledged_.insert(seq);
    return seq;
}

void MsgSession::onClose(bool byPeer) {
    (void)byPeer;
    delete this;
}

void MsgSession::acknowledgeAtOnce() {
    if (noDelay_) return;
    // A small frame written while an earlier one is unanswered waits in the kernel to be
    // joined by more; should this process die meanwhile, the acknowledgements waiting
    // there go with it, and the sender sends again messages that are stored already.
    int on = 1;
    noDelay_ = ::setsockopt(session_->getSocket(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

bool MsgSession::onPacketReceived(TcpInPacket &packet) {
    if (packet.cmd == TCP_MSG) {
        uint32_t seq = 0;
        uint8_t type = 0;
        uint32_t when = 0;
        std::string text;
        packet.readU32(seq).readU8(type).readU32(when).readString(text);
        const QID sender = session_->getRemoteQID();
        // Acknowledged once handled and stored, as the server's messages are: a message
        // acknowledged before it is stored is lost when the program dies in between. One
        // that could not be kept is not acknowledged; the sender sends it again through
        // the server when its wait runs out.
        if (!onlyFromServer(sender, type)) {
            std::weak_ptr<char> alive = life_;
            const bool kept =
                link_->onRecvMessage(type, sender, when, boundMessageText(text), false);
            // The handler may have closed the session, and this listener with it.
            if (alive.expired() || !kept) return true;
        }
        acknowledgeAtOnce();
        auto ack = session_->createPacket(TCP_MSG_ACK);
        ack->writeU32(seq);
        session_->sendPacket(ack);
        return true;
    }
    if (packet.cmd == TCP_MSG_ACK) {
        uint32_t seq = 0;
        packet.readU32(seq);
        if (unacknowledged_.erase(seq) != 0) link_->onAck(seq);
        return true;
    }
    return false;
}

/*
 * Sends a text message on behalf of one send window and tracks each copy until it is acknowledged
 * or fails. send checks the request and builds one ZynMsg, then adds one Pending entry per
 * receiver, and start puts each entry on the route and records its sequence number and path. tick
 * moves a direct send that has stayed silent to the server; onAck and onSendError find the entry
 * by sequence number and store the message or count a failure, and settle turns what is left into
 * the window's update. All of a send's state lives in pending_ and failed_, so a new send can
 * start only once pending_ is empty.
 */
#include "ui/chat/send_msg_model.h"

#include <algorithm>

#include "core/link.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "ui/app/history_notice_model.h"

namespace {

// Sequence numbers from here up belong to direct sessions.
constexpr uint32_t kFirstDirectSeq = 0x10000;

}  // namespace

// Returns 0 without touching the link when no session runs, which the model treats as unsent.
uint32_t LinkSendRoute::sendMsg(const ZynMsg &msg) {
    if (!canSend()) return 0;
    return link_.sendMsg(msg);
}

uint32_t LinkSendRoute::broadcast(const std::string &textForm) {
    if (!canSend()) return 0;
    return link_.udpSession->broadcastMessage(0, textForm);
}

bool LinkSendRoute::canSend() const {
    // Signed out, no timer would resend a request or time it out: it would wait for
    // ever, and the next login would drop it.
    return sessionRunning_();
}

void LinkSendRoute::clearDirectQueue(const QID &qid) {
    link_.clearMsgSessionQueue(qid);
}

SendMsgModel::SendMsgModel(SendRoute &route, Clock &clock, const QID &key, bool broadcast)
    : route_(route), clock_(clock), key_(key), broadcast_(broadcast) {
    // The counter is shared by all models and incremented before use, so the first serial is 1 and
    // serials never repeat during a run.
    static uint64_t lastSerial = 0;
    serial_ = ++lastSerial;
}

SendRefusal SendMsgModel::send(const std::string &text, const SendFont &font,
                               const std::vector<QID> *receivers, bool fromInput) {
    // The checks run in this order and the first match wins: empty text while a send waits gives
    // Busy, not Empty.
    if (waiting()) return SendRefusal::Busy;
    if (text.empty()) return SendRefusal::Empty;
    ZynMsg msg;
    msg.type = MSG_TEXT;
    msg.qid = key_;
    msg.when = static_cast<uint32_t>(clock_.unixSeconds());
    msg.text = text;
    msg.fontName = font.name;
    msg.fontSize = font.size;
    msg.fontColor = font.color;
    msg.fontStyle = font.style;
    if (!fitsTextForm(msg)) return SendRefusal::TooLong;
    multi_ = receivers != nullptr && !broadcast_;
    if (multi_ && receivers->empty()) return SendRefusal::NoReceiver;
    if (!route_.canSend()) return SendRefusal::Offline;

    // The message is committed only after every check has passed.
    msg_ = std::move(msg);
    fromInput_ = fromInput;
    failed_ = 0;
    if (multi_) {
        // Each listed receiver gets its own entry in tree order, even a receiver listed twice.
        for (const QID &receiver : *receivers) pending_.push_back({receiver});
    } else {
        pending_.push_back({key_});
    }
    for (Pending &pending : pending_) start(pending);
    return SendRefusal::None;
}

// With seq 0x10005, at or above kFirstDirectSeq, the send went direct and directSince is stamped
// for the watchdog; with seq 0x42 it went through the server and is marked relayed. A refused send
// (seq 0) is marked relayed too, so any later attempt goes through the server. Broadcasts are
// never watched.
void SendMsgModel::start(Pending &pending) {
    pending.seq =
        broadcast_ ? route_.broadcast(encodeTextForm(msg_)) : route_.sendMsg(messageFor(pending));
    if (pending.seq == 0) {
        pending.unsent = true;
        pending.relayed = true;
        return;
    }
    pending.unsent = false;
    if (broadcast_) return;
    if (pending.seq >= kFirstDirectSeq) {
        pending.directSince = clock_.nowSeconds();
    } else {
        pending.relayed = true;
    }
}

ZynMsg SendMsgModel::messageFor(const Pending &pending) const {
    ZynMsg msg = msg_;
    msg.qid = pending.receiver;
    if (pending.relayed) msg.flags |= MSG_FLAG_RELAYED;
    return msg;
}

// With directSince 100, the send is skipped at now 119 (19 < 20) and moved at 120. The second call
// to start sends the message relayed, and if the route refuses it, the entry becomes unsent.
void SendMsgModel::tick() {
    int64_t now = clock_.nowSeconds();
    for (Pending &pending : pending_) {
        if (pending.relayed || broadcast_ || now - pending.directSince < kWatchdogSeconds) continue;
        // The direct send's number is replaced: its late acknowledgement matches nothing.
        route_.clearDirectQueue(pending.receiver);
        pending.relayed = true;
        start(pending);
    }
}

// Refused entries also hold seq 0, which is why 0 is excluded before the search.
bool SendMsgModel::isSeq(uint32_t seq) const {
    return seq != 0 && std::any_of(pending_.begin(), pending_.end(),
                                   [seq](const Pending &pending) { return pending.seq == seq; });
}

uint32_t SendMsgModel::seq() const {
    return !multi_ && !pending_.empty() ? pending_.front().seq : 0;
}

// For a single send, msg_ takes the stored form, including the relayed flag; a multi-send keeps
// msg_ under the window's own key.
void SendMsgModel::store(const Pending &pending) {
    // The broadcast window's key is number 0: its messages stay under the key "0", apart
    // from the system messages' own key.
    ZynMsg stored = messageFor(pending);
    if (!multi_) msg_ = stored;
    historyNotice().saved(saveMsg(stored));
}

SendUpdate SendMsgModel::onAck(uint32_t seq) {
    auto found = std::find_if(pending_.begin(), pending_.end(),
                              [seq](const Pending &pending) { return pending.seq == seq; });
    if (seq == 0 || found == pending_.end()) return SendUpdate::Ignored;
    store(*found);
    pending_.erase(found);
    return settle();
}

// A single send or broadcast keeps its entry while a resend is possible (the answer comes through
// resend or giveUp); otherwise it drops everything. A multi-send counts the failure and settles.
SendUpdate SendMsgModel::onSendError(uint32_t seq) {
    auto found = std::find_if(pending_.begin(), pending_.end(),
                              [seq](const Pending &pending) { return pending.seq == seq; });
    if (seq == 0 || found == pending_.end()) return SendUpdate::Ignored;
    if (!multi_) {
        if (route_.canSend()) return SendUpdate::AskResend;
        pending_.clear();
        return SendUpdate::Offline;
    }
    ++failed_;
    pending_.erase(found);
    return settle();
}

// Only a multi-send raises failed_, so a single send that settles always ends Acknowledged.
SendUpdate SendMsgModel::settle() {
    if (!pending_.empty()) return SendUpdate::Progress;
    return failed_ > 0 ? SendUpdate::MultiSendFailed : SendUpdate::Acknowledged;
}

void SendMsgModel::resend() {
    for (Pending &pending : pending_) {
        pending.relayed = true;
        start(pending);
    }
}

void SendMsgModel::giveUp() {
    pending_.clear();
}

bool SendMsgModel::hasUnsent() const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [](const Pending &pending) { return pending.unsent; });
}

// For a multi-send with three receivers, two of them refused, failed_ grows by 2 and one entry
// remains, giving Progress.
SendUpdate SendMsgModel::failUnsent() {
    if (!hasUnsent()) return SendUpdate::Ignored;
    if (!multi_) {
        pending_.clear();
        return SendUpdate::Offline;
    }
    failed_ += static_cast<int>(std::erase_if(pending_, [](const Pending &p) { return p.unsent; }));
    return settle();
}

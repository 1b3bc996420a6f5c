#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/qid.h"
#include "core/records.h"

class ZynLink;

// Where the send window's messages go. The link in the program; tests record.
class SendRoute {
public:
    virtual ~SendRoute() = default;
    // The sequence number: below 0x10000 it went through the server, else over a direct
    // session (a message carrying MSG_FLAG_RELAYED always goes through the server); 0
    // when it was not sent, since nothing would ever answer it or give it up.
    virtual uint32_t sendMsg(const ZynMsg &msg) = 0;
    // A message to every user of the server, as its text form; 0 as for sendMsg.
    virtual uint32_t broadcast(const std::string &textForm) = 0;
    // Drops what still waits for the contact in its direct session.
    virtual void clearDirectQueue(const QID &qid) = 0;
    // Whether a message sent now would go out: not while the user is offline.
    virtual bool canSend() const = 0;
};

class LinkSendRoute : public SendRoute {
public:
    // sessionRunning: whether a request sent now is retransmitted and ends, answered or
    // given up (signed in, or a login under way); while it says no, nothing is sent.
    LinkSendRoute(ZynLink &link, std::function<bool()> sessionRunning)
        : link_(link), sessionRunning_(std::move(sessionRunning)) {}
    uint32_t sendMsg(const ZynMsg &msg) override;
    uint32_t broadcast(const std::string &textForm) override;
    void clearDirectQueue(const QID &qid) override;
    bool canSend() const override;

private:
    ZynLink &link_;
    std::function<bool()> sessionRunning_;
};

// The font of the input box that travels with a text message.
struct SendFont {
    std::string name;
    uint8_t size = 0;
    uint32_t color = 0;
    uint8_t style = 0;
};

// Why a send did not start.
enum class SendRefusal {
    None,        // sent; the window locks
    Busy,        // a send still waits
    Empty,       // nothing typed
    TooLong,     // the text and its font do not fit the message's text form whole
    NoReceiver,  // multi-send without a checked receiver
    Offline,     // the user is offline: nothing could go out
};

// What an acknowledgement or a send error means for the window.
enum class SendUpdate {
    Ignored,          // not a number this window waits for
    Progress,         // one receiver of a multi-send settled, others still wait
    Acknowledged,     // every message was acknowledged and stored
    AskResend,        // the server gave up: ask whether to send again
    MultiSendFailed,  // a multi-send ended and some receiver's message failed
    Offline,          // a single send or a broadcast failed while the user is offline:
                      // it was given up, and the user is told why
};

// The decisions of the send window: what a send puts on the route, the watchdog that
// moves a silent direct send to the server, what an acknowledgement stores and when
// the window may unlock. One object per window; when the window closes while a send
// waits, the object lives on (ClosedSends) so that the send still ends stored or with
// a visible error.
class SendMsgModel {
public:
    // A direct send unacknowledged this long goes again through the server.
    static constexpr int64_t kWatchdogSeconds = 20;

    // key: the contact's key; broadcast: the window for everyone (key number 0).
    SendMsgModel(SendRoute &route, Clock &clock, const QID &key, bool broadcast);

    // text: code page 936 with face codes. receivers: null for the window's own key,
    // else the checked receivers in tree order (multi-send). fromInput: the text is the
    // input box's, which empties on success (a quick reply keeps the user's draft).
    SendRefusal send(const std::string &text, const SendFont &font,
                     const std::vector<QID> *receivers, bool fromInput);
    // Moves each direct send older than the watchdog to the server; the window calls it
    // from a timer that runs while a send waits.
    void tick();

    bool isSeq(uint32_t seq) const;
    // The number the window registers as waiting for (0 when none or multi-send).
    uint32_t seq() const;
    SendUpdate onAck(uint32_t seq);
    SendUpdate onSendError(uint32_t seq);
    // The answers to AskResend: send again through the server (still waiting), or stop.
    void resend();
    void giveUp();
    // Whether a send, resend or watchdog move was refused by the route (signed out) and
    // not reported yet.
    bool hasUnsent() const;
    // Reports the refused sends as failed: Offline for a single send or a broadcast
    // (given up: asking to send again could only fail again), and for a multi-send its
    // refused receivers settled as failures.
    SendUpdate failUnsent();

    bool waiting() const { return !pending_.empty(); }
    // Different for every model of the run, so that a question about one is never put
    // to another made at the same address.
    uint64_t serial() const { return serial_; }
    bool broadcast() const { return broadcast_; }
    // The message of the last send, as stored for the window's key.
    const ZynMsg &msg() const { return msg_; }
    // Whether the send that just ended came from the input box.
    bool fromInput() const { return fromInput_; }

private:
    struct Pending {
        QID receiver;
        uint32_t seq = 0;
        bool relayed = false;
        int64_t directSince = 0;  // when it went over a direct session
        bool unsent = false;      // the route refused it; not reported yet
    };

    void start(Pending &pending);
    void store(const Pending &pending);
    ZynMsg messageFor(const Pending &pending) const;
    SendUpdate settle();

    SendRoute &route_;
    Clock &clock_;
    QID key_;
    bool broadcast_;
    ZynMsg msg_;
    bool multi_ = false;
    bool fromInput_ = true;
    int failed_ = 0;
    std::vector<Pending> pending_;
    uint64_t serial_;
};

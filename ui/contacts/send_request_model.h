#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/qid.h"

class ContactRequests;
class ZynContact;
class ZynMsg;

// What a session-request window decides. Send mode asks a contact for a session of a
// plug-in and waits for the acknowledgement; receive mode shows a contact's request and
// accepts it. Neither ever claims success it did not have: a request not acknowledged
// in time, or one that cannot be accepted, says so and leaves the window open.
class SendRequestModel {
public:
    // A request sent over a direct session hears of no failure when that session fails;
    // like a direct message it is given up after this long.
    static constexpr int kDirectTimeoutMs = 20000;
    // What the status line says (a string-table text, 0: nothing).
    static constexpr int kNoStatus = 0;
    static constexpr int kTimedOut = 150;
    static constexpr int kNoSuchPlugin = 620;
    static constexpr int kNotAContact = 621;

    // Send mode: the plug-in's name and the contact asked.
    SendRequestModel(ContactRequests &requests, const std::string &name, const ZynContact &contact);
    // Receive mode: a received MSG_SESSION_REQUEST; contact: its sender's stored contact,
    // nullptr when none.
    SendRequestModel(ContactRequests &requests, const ZynMsg &msg, const ZynContact *contact);

    bool sendMode() const { return sendMode_; }
    const QID &qid() const { return qid_; }
    const std::string &name() const { return name_; }
    // Code page 936.
    const std::string &note() const { return note_; }
    uint16_t port() const { return port_; }
    // The display name of the registered plug-in, empty when none of that name is.
    std::string displayName() const;
    // The most the note may hold (code page 936 bytes) so that the text form keeps the
    // port after it.
    size_t noteLimit() const;

    // Button 1 and the note usable.
    bool sendEnabled() const {
        return !waiting_ && status_ != kNoSuchPlugin && status_ != kNotAContact;
    }
    bool waiting() const { return waiting_; }
    int status() const { return status_; }
    uint32_t seq() const { return waiting_ ? seq_ : 0; }
    // Whether a sent request must be timed by the window (it went over a direct session).
    bool needsTimeout() const { return waiting_ && seq_ >= 0x10000; }

    // Send mode: sends the request with note.
    void Send(const std::string &note);
    // Receive mode: true when the session was accepted (the window closes).
    bool Accept();
    void OnSendError();

private:
    // Why a received request cannot be accepted, kNoStatus when it can.
    int whyNotAccepted() const;

    ContactRequests &requests_;
    const ZynContact *contact_;
    bool sendMode_;
    QID qid_;
    std::string name_;
    std::string note_;
    uint16_t port_ = 0;
    uint32_t seq_ = 0;
    bool waiting_ = false;
    int status_ = kNoStatus;
};

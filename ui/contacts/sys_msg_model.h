#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/qid.h"

class ContactRequests;
class ZynContact;
class ZynMsg;
class ZynUser;

// What a system-message window decides: which answers it offers for the message it
// shows, what it sends to the server, and what each reply changes. In add-friend mode
// (no message) it asks the server to add the user as soon as it is made. The window
// shows the state after each call.
class SysMsgModel {
public:
    // The pending request (what an acknowledgement concludes).
    enum Action { kNoAction = 0, kAnswer = 1, kAuthRequest = 2 };
    // What the body shows: the message itself, nothing, or a string-table text (> 0).
    static constexpr int kMessageBody = -1;
    static constexpr int kEmptyBody = 0;
    static constexpr int kRefuseHint = 132;

    // msg nullptr: add-friend mode. contact: the stored contact of qid, nullptr when none.
    SysMsgModel(ContactRequests &requests, const QID &qid, const ZynMsg *msg,
                const ZynContact *contact, const ZynUser &me);

    // The header: nick in code page 936, and the face to show (-1: none).
    const std::string &nick() const { return nick_; }
    int face() const { return face_; }

    // Accept (1098) and refuse (1097) shown; add (1084) shown.
    bool answerOffered() const;
    bool addOffered() const;
    // Accept, refuse and the request note; add. The request button and close always are.
    bool answersEnabled() const { return !waiting_ && !failed_; }
    bool addEnabled() const;
    bool requestShown() const { return requestShown_; }
    bool waiting() const { return waiting_; }
    // Whether the body takes the reason for refusing.
    bool reasonEditable() const { return reasonEditable_; }
    int body() const { return body_; }
    // The request waited for; 0 when none.
    uint32_t seq() const { return waiting_ ? seq_ : 0; }

    // The most the request note and the refusal reason may hold (code page 936 bytes):
    // longer, the text form of the message would leave the field out.
    size_t noteLimit() const;
    static size_t reasonLimit();

    void Accept();
    // The first press makes the body take the reason (shown with the hint); the next
    // sends what the body holds, nothing when it still holds the hint untouched.
    void Refuse(const std::string &bodyText, const std::string &hintText);
    void SendAuthRequest(const std::string &note);
    void Add();

    void OnAck();
    void OnSendError();
    // 0 added, 1 the user asks for an authorisation request, 2 refused.
    void OnAddFriendReply(uint8_t result);

private:
    void Wait(uint32_t seq);

    ContactRequests &requests_;
    QID qid_;
    bool addMode_;
    uint8_t type_ = 0;
    uint8_t myFace_;
    std::string myNick_;
    std::string nick_;
    int face_ = -1;
    int body_ = kMessageBody;
    Action action_ = kNoAction;
    uint32_t seq_ = 0;
    bool waiting_ = false;
    bool failed_ = false;
    bool answered_ = false;
    bool addedNow_ = false;
    bool requestShown_ = false;
    bool reasonEditable_ = false;
};

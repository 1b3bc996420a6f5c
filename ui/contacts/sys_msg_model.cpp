/*
 * Decides what a system-message or add-friend window shows and sends, and sends through
 * ContactRequests. In add mode the constructor takes the nick and face from the contact and sends
 * the add request at once; otherwise it takes them from the message. Each action records its
 * pending seq through Wait. OnAck, OnSendError and OnAddFriendReply end the wait, pick the body
 * text and set which parts are offered.
 */
#include "ui/contacts/sys_msg_model.h"

#include <string>

#include "core/auth_request.h"
#include "core/db_stream.h"
#include "core/gbk_text.h"
#include "core/records.h"
#include "res/strings.h"
#include "ui/contacts/contact_requests.h"

namespace {

constexpr int kSubmittingAdd = 168;
constexpr int kSent = 539;
constexpr int kAdded = 540;
constexpr int kAddRefused = 154;
constexpr int kAuthNeeded = 156;

}  // namespace

SysMsgModel::SysMsgModel(ContactRequests &requests, const QID &qid, const ZynMsg *msg,
                         const ZynContact *contact, const ZynUser &me)
    : requests_(requests), qid_(qid), addMode_(msg == nullptr), myFace_(me.face), myNick_(me.nick) {
    if (addMode_) {
        if (contact) {
            nick_ = contact->nick;
            face_ = contact->face;
        }
        Add();
        return;
    }
    type_ = msg->type;
    if (type_ == MSG_AUTH_REQUEST) {
        AuthRequest request = decodeAuthRequest(msg->text.data(), msg->text.size());
        nick_ = request.nick;
        // Only the low byte of the request's face is kept, so the face lies in 0..255.
        face_ = static_cast<int>(request.face & 0xFF);
    } else {
        // Other message kinds show the sender's number as the nick, with face 0.
        nick_ = std::to_string(qid.uin);
        face_ = 0;
    }
}

bool SysMsgModel::answerOffered() const {
    return !addMode_ && type_ == MSG_AUTH_REQUEST && !answered_;
}

bool SysMsgModel::addOffered() const {
    return addMode_ || type_ == MSG_AUTH_REQUEST || type_ == MSG_ADDED;
}

bool SysMsgModel::addEnabled() const {
    return addOffered() && !waiting_ && !addedNow_ && !requests_.isFriend(qid_);
}

size_t SysMsgModel::noteLimit() const {
    // Three fields, each with its separator or terminating zero.
    const size_t taken = std::to_string(myFace_).size() + myNick_.size() + 3;
    return taken < TextOutStream::kCapacity ? TextOutStream::kCapacity - taken : 0;
}

size_t SysMsgModel::reasonLimit() {
    return TextOutStream::kCapacity - 1;
}

void SysMsgModel::Wait(uint32_t seq) {
    // Nothing went out (no server session): as if the server never answered.
    if (seq == 0) {
        OnSendError();
        return;
    }
    seq_ = seq;
    waiting_ = true;
}

void SysMsgModel::Accept() {
    action_ = kAnswer;
    Wait(requests_.sendMessage(MSG_AUTH_ACCEPTED, qid_, std::string()));
}

void SysMsgModel::Refuse(const std::string &bodyText, const std::string &hintText) {
    // The first press only makes the body an editable refusal hint, and the second press sends the
    // refusal.
    if (!reasonEditable_) {
        reasonEditable_ = true;
        body_ = kRefuseHint;
        return;
    }
    action_ = kAnswer;
    // The hint is no reason: sent as it stands it would read as the refuser's words.
    std::string reason = bodyText == hintText ? std::string() : cutGbk(bodyText, reasonLimit());
    Wait(requests_.sendMessage(MSG_AUTH_REJECTED, qid_, reason));
}

void SysMsgModel::SendAuthRequest(const std::string &note) {
    action_ = kAuthRequest;
    AuthRequest request{myFace_, myNick_, cutGbk(note, noteLimit())};
    Wait(requests_.sendMessage(MSG_AUTH_REQUEST, qid_, encodeAuthRequest(request)));
}

void SysMsgModel::Add() {
    body_ = kSubmittingAdd;
    Wait(requests_.addFriend(qid_));
}

void SysMsgModel::OnAck() {
    body_ = kSent;
    // Only an acknowledged answer hides the accept and refuse buttons, and only an acknowledged
    // authorisation request closes the request area.
    if (action_ == kAnswer) answered_ = true;
    if (action_ == kAuthRequest) requestShown_ = false;
    waiting_ = false;
    failed_ = false;
}

void SysMsgModel::OnSendError() {
    body_ = IDS_TIMED_OUT;
    waiting_ = false;
    failed_ = true;
    action_ = kNoAction;
    // A failure of any action also hides the request area; in this file only an
    // authorisation-needed reply shows it again.
    requestShown_ = false;
}

void SysMsgModel::OnAddFriendReply(uint8_t result) {
    waiting_ = false;
    failed_ = false;
    switch (result) {
        // Result 0 shows the added text and marks the add as done, which disables Add. Result 1
        // shows the authorisation-needed text and the request area, 2 shows the refusal, and any
        // other value empties the body.
        case 0:
            // The user goes into the friends' folder once the window has heard this.
            addedNow_ = true;
            body_ = kAdded;
            break;
        case 1:
            body_ = kAuthNeeded;
            requestShown_ = true;
            break;
        case 2:
            body_ = kAddRefused;
            break;
        default:
            body_ = kEmptyBody;
            break;
    }
}

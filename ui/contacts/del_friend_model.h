#pragma once

#include <cstdint>

#include "core/qid.h"

class ContactRequests;

// What the delete-friend dialog decides: the request to remove the friend at the server,
// sent again on demand with a new number, and which answer ends the dialog.
class DelFriendModel {
public:
    static constexpr int kSubmitting = 149;
    static constexpr int kTimedOut = 150;

    DelFriendModel(ContactRequests &requests, const QID &qid);

    // Sends the request; the body says it waits, or that it timed out when nothing could
    // be sent.
    void Delete();
    void OnSendError();

    bool waiting() const { return waiting_; }
    bool deleteEnabled() const { return !waiting_; }
    int body() const { return body_; }
    // The request waited for, 0 when none: only its acknowledgement ends the dialog.
    uint32_t seq() const { return waiting_ ? seq_ : 0; }

private:
    ContactRequests &requests_;
    QID qid_;
    uint32_t seq_ = 0;
    bool waiting_ = false;
    int body_ = kSubmitting;
};

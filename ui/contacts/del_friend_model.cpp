/*
 * Tracks one removal request: Delete sends it and waits, and a send error, or a 0 number meaning
 * offline, ends the wait with the time-out text.
 */
#include "ui/contacts/del_friend_model.h"

#include "ui/contacts/contact_requests.h"

DelFriendModel::DelFriendModel(ContactRequests &requests, const QID &qid)
    : requests_(requests), qid_(qid) {}

void DelFriendModel::Delete() {
    seq_ = requests_.delFriend(qid_);
    if (seq_ == 0) {
        OnSendError();
        return;
    }
    waiting_ = true;
    body_ = kSubmitting;
}

void DelFriendModel::OnSendError() {
    waiting_ = false;
    body_ = kTimedOut;
}

/*
 * Drives DelFriendModel through its press, time-out and resend states against FakeContactRequests.
 * The fake hands out sequence numbers, 100 first and then 101, and records every request it
 * receives. A zero from the fake stands for a request that could not be sent.
 */
#include "ui/contacts/del_friend_model.h"

#include <gtest/gtest.h>

#include "tests/ui/contacts/fake_contact_requests.h"

namespace {

TEST(DelFriendModel, EachPressSendsANewRequestAndATimeOutAllowsAnother) {
    FakeContactRequests requests;
    DelFriendModel model(requests, QID(10002));
    // A press takes the sequence number the fake returns, shows the submitting text and disables
    // Delete until an answer or a time-out arrives.
    model.Delete();
    EXPECT_EQ(model.seq(), 100u);
    EXPECT_EQ(model.body(), DelFriendModel::kSubmitting);
    EXPECT_FALSE(model.deleteEnabled());

    // A time-out forgets the pending number by setting seq to 0, so a late acknowledgement cannot
    // match it, and enables Delete again.
    model.OnSendError();
    EXPECT_EQ(model.body(), DelFriendModel::kTimedOut);
    EXPECT_TRUE(model.deleteEnabled());
    EXPECT_EQ(model.seq(), 0u);

    // The second press is a fresh "del" request with the next number, 101, not a repeat of the
    // first one.
    model.Delete();
    EXPECT_EQ(model.seq(), 101u);
    ASSERT_EQ(requests.sent.size(), 2u);
    EXPECT_EQ(requests.sent[1].what, "del");
    EXPECT_EQ(requests.sent[1].qid, QID(10002));

    requests.seq = 0;  // offline
    // A press that gets no number goes straight back to the timed-out state, so the user can try
    // again.
    model.OnSendError();
    model.Delete();
    EXPECT_EQ(model.body(), DelFriendModel::kTimedOut);
    EXPECT_TRUE(model.deleteEnabled());
}

}  // namespace

/*
 * Checks the pending-message queue: where each message is placed, which take calls remove which
 * messages, and how list items' jumping and the tray and system button follow the queue. System
 * messages stand ahead of all others and are taken by passing no number. Contact texts are taken
 * by the sender's number, and a group's messages together by group number. The tray flash starts
 * when the queue gains its first message and stops when it empties. The system button's picture
 * returns when the last system message leaves.
 */
#include "ui/incoming/pending_queue_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/incoming/incoming_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using PendingQueueTest = IncomingFixture;

TEST_F(PendingQueueTest, TwoTextsOfAFriendJumpOnceAndFlashUntilTheLastIsTaken) {
    addContact(QID(10002), kFriendsFolder);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "older"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "newer"));
    EXPECT_THAT(jumping(), ElementsAre("10002"));
    EXPECT_THAT(view.calls, ElementsAre("flash on"));
    EXPECT_EQ(firstPendingMsg(link)->text, "older");

    const QID friendKey(10002);
    // Taking the older text leaves the newer one, so the item keeps jumping; only the last take
    // stops it and the flash.
    EXPECT_EQ(queue.TakePendingMsg(&friendKey)->text, "older");
    EXPECT_THAT(jumping(), ElementsAre("10002"));
    EXPECT_EQ(queue.TakePendingMsg(&friendKey)->text, "newer");
    EXPECT_THAT(jumping(), IsEmpty());
    EXPECT_THAT(view.calls, ElementsAre("flash on", "flash off"));
    EXPECT_EQ(firstPendingMsg(link), nullptr);
    // With nothing left for that number the take returns null.
    EXPECT_EQ(queue.TakePendingMsg(&friendKey), nullptr);
}

TEST_F(PendingQueueTest, SystemMessagesStandFirstAndGiveTheButtonItsPictureBack) {
    addContact(QID(10002), kFriendsFolder);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "text"));
    incoming.onRecvMsg(message(MSG_ADDED, QID(10003), "added"));
    incoming.onRecvMsg(message(MSG_AUTH_REQUEST, QID(10004), "asks"));
    // Traced: the two system messages go ahead of the text that arrived before them and keep their
    // own arrival order.
    EXPECT_THAT(queued(), ElementsAre("10003 added", "10004 asks", "10002 text"));
    // System messages make no item jump; the system button flashes instead.
    EXPECT_THAT(jumping(), ElementsAre("10002"));

    EXPECT_EQ(queue.TakePendingMsg(nullptr)->text, "added");
    EXPECT_THAT(view.calls, ElementsAre("flash on"));
    EXPECT_EQ(queue.TakePendingMsg(nullptr)->text, "asks");
    // The button's picture returns only once the second and last system message is taken; the
    // flash stays on for the text.
    EXPECT_THAT(view.calls, ElementsAre("flash on", "sys button"));
    // A null number takes only system messages, so the friend's text is not returned here.
    EXPECT_EQ(queue.TakePendingMsg(nullptr), nullptr);
}

// Another user signs in: the first user's waiting messages left with the link's user,
// and nothing of them may go on jumping or flashing.
TEST_F(PendingQueueTest, AfterTheUserIsUnloadedNothingJumpsOrFlashes) {
    joinGroup(50);
    addContact(QID(10002), kFriendsFolder);
    queue.QueueMsg(groupMessage(50, QID(10002), "g1"));
    queue.QueueMsg(message(MSG_TEXT, QID(10002), "own"));
    queue.QueueMsg(message(MSG_ADDED, QID(10003), "added"));
    EXPECT_THAT(jumping(), ElementsAre("g50", "10002"));
    // The messages are cleared from the link first; ForgetAll then stops every jump, stops the
    // flash and restores the button, in that order.
    link.pendingMsgs.clear();
    queue.ForgetAll();
    EXPECT_THAT(jumping(), IsEmpty());
    EXPECT_THAT(view.calls, ElementsAre("flash on", "flash off", "sys button"));
}

TEST_F(PendingQueueTest, AGroupJumpsOnceAndItsMessagesLeaveTogether) {
    joinGroup(50);
    addContact(QID(10002), kFriendsFolder);
    queue.QueueMsg(groupMessage(50, QID(10002), "g1"));
    queue.QueueMsg(message(MSG_TEXT, QID(10002), "own"));
    queue.QueueMsg(groupMessage(50, QID(10003), "g2"));
    EXPECT_THAT(jumping(), ElementsAre("g50", "10002"));

    // The member's own message is not one of the group's, nor the reverse.
    const QID member(10002);
    // Asked by the member's number, the queue skips the group message that member sent and returns
    // the member's own text.
    EXPECT_EQ(queue.TakePendingMsg(&member)->text, "own");
    // Both group messages come back together in their queued order, leaving nothing to jump.
    auto taken = queue.TakeGroupMsgs(50);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0]->text, "g1");
    EXPECT_EQ(taken[1]->text, "g2");
    EXPECT_THAT(jumping(), IsEmpty());
    EXPECT_THAT(view.calls, ElementsAre("flash on", "flash off"));
}

TEST_F(PendingQueueTest, APutBackMessageIsFirstBehindTheSystemMessagesAndJumpsAgain) {
    addContact(QID(10002), kFriendsFolder);
    addContact(QID(10003), kFriendsFolder);
    queue.QueueMsg(message(MSG_TEXT, QID(10003), "other"));
    queue.QueueMsg(message(MSG_TEXT, QID(10002), "mine"));
    queue.QueueMsg(message(MSG_ADDED, QID(10004), "system"));
    const QID mine(10002);
    auto msg = queue.TakePendingMsg(&mine);
    EXPECT_THAT(jumping(), ElementsAre("10003"));
    // Put back behind the system message but ahead of the older text from 10003. Its item starts
    // jumping again after 10003's, so the jump list keeps the order in which items start jumping,
    // not queue order.
    queue.PutBack(std::move(msg));
    EXPECT_THAT(queued(), ElementsAre("10004 system", "10002 mine", "10003 other"));
    EXPECT_THAT(jumping(), ElementsAre("10003", "10002"));

    // Back into an empty queue: the flash starts again.
    queue.TakePendingMsg(nullptr);
    const QID other(10003);
    queue.TakePendingMsg(&other);
    msg = queue.TakePendingMsg(&mine);
    EXPECT_EQ(view.calls.back(), "flash off");
    // The queue is empty here, so putting the message back starts the flash once more.
    queue.PutBack(std::move(msg));
    EXPECT_EQ(view.calls.back(), "flash on");
}

TEST_F(PendingQueueTest, TheTrayPictureIsTheSystemsTheGroupsOrTheSendersFace) {
    EXPECT_EQ(firstPendingMsg(link), nullptr);
    addContact(QID(10002), kFriendsFolder)->face = 7;
    addContact(QID(10005), kStrangersFolder)->face = 9;
    ZynGroup *group = joinGroup(50);
    struct Case {
        std::unique_ptr<ZynMsg> msg;
        PendingIcon::Kind kind;
        int face;
        const ZynGroup *group;
    };
    // Each case pairs a message with the icon kind, face and group expected for it.
    Case cases[] = {
        {message(MSG_TEXT, QID(10002), "text"), PendingIcon::Face, 7, nullptr},
        {message(MSG_ADDED, QID(10002), "system"), PendingIcon::System, 0, nullptr},
        {message(MSG_TEXT, QID(SYSTEM_UIN), "server"), PendingIcon::System, 0, nullptr},
        {groupMessage(50, QID(10002), "g"), PendingIcon::Group, 0, group},
        {groupMessage(51, QID(10002), "gone group"), PendingIcon::None, 0, nullptr},
        {message(MSG_TEXT, QID(10009), "gone contact"), PendingIcon::None, 0, nullptr},
        // A type this program does not know is pictured by its sender like any other.
        {message(200, QID(10005), "?"), PendingIcon::Face, 9, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msg->text);
        // A group unknown to the link, or a sender not among the contacts, yields no picture at
        // all.
        const PendingIcon icon = pendingIconOf(link, *c.msg);
        EXPECT_EQ(icon.kind, c.kind);
        EXPECT_EQ(icon.face, c.face);
        EXPECT_EQ(icon.group, c.group);
    }
    queue.QueueMsg(message(MSG_TEXT, QID(10002), "text"));
    queue.QueueMsg(message(MSG_ADDED, QID(10003), "system"));
    // The system message was queued second but is the first pending.
    EXPECT_EQ(firstPendingMsg(link)->text, "system");
}

// A removed contact or a group left takes its pending messages and its jump along; the
// flash stops once nothing is left. Its history stays.
TEST_F(PendingQueueTest, RemovingAContactOrGroupClearsItsMessagesAndJump) {
    addContact(QID(10002), kFriendsFolder);
    addContact(QID(10003), kFriendsFolder);
    joinGroup(50);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "a"));
    incoming.onRecvMsg(message(MSG_ADDED, QID(10002), "system stays"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10003), "b"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "c"));
    incoming.onRecvGroupMsg(groupMessage(50, QID(10002), "g"));

    // Only the contact's texts go: its system message and the group message it sent stay, and its
    // history keeps both texts.
    queue.RemoveContact(QID(10002));
    EXPECT_THAT(queued(), ElementsAre("10002 system stays", "10003 b", "g50 g"));
    EXPECT_THAT(jumping(), ElementsAre("10003", "g50"));
    const QID removed(10002);
    EXPECT_THAT(history(&removed), ElementsAre("a", "c"));

    queue.RemoveGroup(50);
    queue.RemoveContact(QID(10003));
    EXPECT_THAT(jumping(), IsEmpty());
    // The jumps stop, but the system message still pending keeps the flash on.
    EXPECT_THAT(view.calls, ElementsAre("flash on"));
    queue.TakePendingMsg(nullptr);
    // Taking the last message restores the button first, then stops the flash.
    EXPECT_THAT(view.calls, ElementsAre("flash on", "sys button", "flash off"));

    // Nothing pending: nothing to stop.
    queue.RemoveContact(QID(10003));
    EXPECT_THAT(view.calls, ElementsAre("flash on", "sys button", "flash off"));
}

}  // namespace

/*
 * Checks how the pending-message opener decides which window to open and which queued messages
 * that window takes. It covers opening a contact, a group, the system button and the next queued
 * message. The IncomingFixture passes received messages through the incoming handler into the
 * queue. Its fake windows record each call as a string, and canOpen and canShow make an open or a
 * show fail. Results are read back as the queue's order, the jumping list items and the view's
 * tray calls. The list's selected folder and last click also steer the opener.
 */
#include "ui/incoming/pending_opener_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/incoming/incoming_fixture.h"
#include "ui/app/list_click.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

namespace {

class OpenPendingTest : public IncomingFixture {
protected:
    // The list's last click outlives a test, as it outlives a menu.
    void SetUp() override { listClick().clear(); }
};

TEST_F(OpenPendingTest, ADoubleClickOpensTheViewerOnTheOlderMessage) {
    ZynContact *peer = addContact(QID(10002), kFriendsFolder);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "older"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "newer"));
    // Without chat mode the text goes to the viewer: the queue and the jump are left as they were,
    // and the click moves to this contact.
    opener.OpenContact(*peer);
    EXPECT_THAT(windows.calls, ElementsAre("viewer 10002"));
    // The viewer takes them itself, oldest first.
    EXPECT_THAT(queued(), ElementsAre("10002 older", "10002 newer"));
    EXPECT_THAT(jumping(), ElementsAre("10002"));
    EXPECT_EQ(listClick().findContact(link), peer);
}

TEST_F(OpenPendingTest, ChatModeTakesEveryTextIntoTheSendWindow) {
    ZynContact *peer = addContact(QID(10002), kFriendsFolder);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "one"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "two"));
    // Set after the messages arrive, so only the flag at opening time decides; both texts are
    // taken, which stops the jump and the tray flash.
    peer->flags |= CF_CHAT_MODE;
    opener.OpenContact(*peer);
    EXPECT_THAT(windows.calls,
                ElementsAre("send window 10002", "chat 10002 one", "chat 10002 two"));
    EXPECT_THAT(queued(), IsEmpty());
    EXPECT_THAT(jumping(), IsEmpty());
    EXPECT_THAT(view.calls, ElementsAre("flash on", "flash off"));
}

// Only text goes into a chat window: a session request among the texts stays queued (and
// its sender jumping) for the request window.
TEST_F(OpenPendingTest, ChatModeLeavesOtherKindsQueuedForTheirOwnWindows) {
    ZynContact *peer = addContact(QID(10002), kFriendsFolder);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "one"));
    incoming.onRecvMsg(message(MSG_SESSION_REQUEST, QID(10002), "game"));
    // A type with no kind of its own stays queued like the request, while the text and the auto
    // reply are both taken into the chat.
    incoming.onRecvMsg(message(200, QID(10002), "unknown"));
    incoming.onRecvMsg(message(MSG_AUTO_REPLY, QID(10002), "auto"));
    peer->flags |= CF_CHAT_MODE;
    listClick().contact = peer->qid;
    // The message command acts on the contact of the list's last click, set here by hand.
    opener.OnContactMessage();
    EXPECT_THAT(windows.calls,
                ElementsAre("send window 10002", "chat 10002 one", "chat 10002 auto"));
    EXPECT_THAT(queued(), ElementsAre("10002 game", "10002 unknown"));
    EXPECT_THAT(jumping(), ElementsAre("10002"));

    // The request opens in its window; what is left opens in the viewer.
    windows.calls.clear();
    // The first open takes the request into its window; the second finds only the unknown message
    // left and opens the viewer, which leaves it queued.
    opener.OpenContact(*peer);
    opener.OpenContact(*peer);
    EXPECT_THAT(windows.calls, ElementsAre("request 10002 game", "viewer 10002"));
    EXPECT_THAT(queued(), ElementsAre("10002 unknown"));
}

TEST_F(OpenPendingTest, ASendWindowThatCannotOpenLeavesTheQueueAsItWas) {
    ZynContact *peer = addContact(QID(10002), kFriendsFolder, CF_CHAT_MODE);
    windows.canOpen = false;
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "one"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "two"));
    opener.OpenContact(*peer);
    EXPECT_THAT(queued(), ElementsAre("10002 one", "10002 two"));
    EXPECT_THAT(jumping(), ElementsAre("10002"));
}

TEST_F(OpenPendingTest, TheMessageCommandWithNothingPending) {
    ZynContact *peer = addContact(QID(10002), kFriendsFolder);
    // No click and nothing pending: nothing opens. Offline, an empty send window is refused too;
    // away is enough to open one.
    opener.OnContactMessage();
    EXPECT_THAT(windows.calls, IsEmpty());
    listClick().contact = peer->qid;
    link.myInfo.status = STATUS_OFFLINE;
    opener.OnContactMessage();
    EXPECT_THAT(windows.calls, IsEmpty());
    link.myInfo.status = STATUS_AWAY;
    opener.OnContactMessage();
    EXPECT_THAT(windows.calls, ElementsAre("send window 10002"));
}

// The click keeps the contact's number, not the contact: one deleted after the click is
// not reached by the message command.
TEST_F(OpenPendingTest, TheMessageCommandFindsNothingOfAContactDeletedAfterTheClick) {
    ZynContact *peer = addContact(QID(10002), kFriendsFolder);
    link.myInfo.status = STATUS_ONLINE;
    listClick().contact = peer->qid;
    // Removed from both the list and the link, so the stored number no longer leads to any
    // contact.
    list.removeContactItem(peer->qid);
    link.contacts.clear();
    opener.OnContactMessage();
    EXPECT_THAT(windows.calls, IsEmpty());
}

// One row per selected folder: the window call expected, or nullptr when the request is dropped
// without a window.
struct RequestCase {
    int folder;
    const char *opened;  // nullptr: discarded
};

TEST_F(OpenPendingTest, SessionRequestsOpenOnlyOutsideTheStrangersAndBlacklist) {
    const RequestCase cases[] = {{0, "request 10002 game"},
                                 {1, "request 10002 game"},
                                 {2, "request 10002 game"},
                                 {3, nullptr},
                                 {4, nullptr}};
    // The contact stays in the friends folder throughout; only the selected folder changes, so the
    // outcome follows the selection.
    ZynContact *peer = addContact(QID(10002), kFriendsFolder);
    for (const RequestCase &c : cases) {
        windows.calls.clear();
        incoming.onRecvMsg(message(MSG_SESSION_REQUEST, QID(10002), "game"));
        list.setSelFolder(c.folder);
        opener.OpenContact(*peer);
        if (c.opened) {
            EXPECT_THAT(windows.calls, ElementsAre(c.opened)) << c.folder;
        } else {
            EXPECT_THAT(windows.calls, IsEmpty()) << c.folder;
        }
        // Either way the request leaves the queue, so each round starts empty, and nothing of it
        // is written to the contact's history.
        EXPECT_THAT(queued(), IsEmpty()) << c.folder;
        const QID key(10002);
        EXPECT_THAT(history(&key), IsEmpty()) << c.folder;
    }
}

TEST_F(OpenPendingTest, TheBlacklistFolderShowsDetailsAndDropsTheMessage) {
    ZynContact *peer = addContact(QID(10002), kBlacklistFolder);
    queue.QueueMsg(message(MSG_TEXT, QID(10002), "text"));
    list.setSelFolder(kBlacklistFolder);
    // With the blacklist folder selected, opening shows the contact's details and drops the text
    // instead of opening a viewer.
    opener.OpenContact(*peer);
    EXPECT_THAT(windows.calls, ElementsAre("details 10002"));
    EXPECT_THAT(queued(), IsEmpty());
}

TEST_F(OpenPendingTest, TheSystemButtonOpensTheFirstSystemMessageOrTheHistory) {
    incoming.onRecvMsg(message(MSG_AUTH_REQUEST, QID(10003), "let me in"));
    opener.OnSysMsg();
    // The first call takes the only system message into its window; with none left, the second
    // opens the history.
    opener.OnSysMsg();
    EXPECT_THAT(windows.calls, ElementsAre("sysmsg let me in", "sys history"));
}

// A message leaves the queue only into a window: one no window took stays first in the
// queue, the tray flashing and its item jumping, to be opened again.
TEST_F(OpenPendingTest, WhatNoWindowTakesWaitsOnFirstInTheQueue) {
    ZynContact *peer = addContact(QID(10002), kFriendsFolder);
    ZynContact *chatter = addContact(QID(10003), kFriendsFolder);
    ZynGroup *group = joinGroup(50);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10004), "other"));
    incoming.onRecvMsg(message(MSG_SESSION_REQUEST, QID(10002), "game"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10003), "chat"));
    incoming.onRecvGroupMsg(groupMessage(50, QID(10005), "first"));
    incoming.onRecvGroupMsg(groupMessage(50, QID(10006), "second"));
    incoming.onRecvMsg(message(MSG_AUTH_REQUEST, QID(10007), "let me in"));
    chatter->flags |= CF_CHAT_MODE;
    // Kept to show below that the failed opens lose no message.
    const std::vector<std::string> before = queued();
    view.calls.clear();

    // canOpen false makes the system window and the request window fail to open; canShow false
    // lets the send and group windows open but refuse the messages.
    windows.canOpen = false;
    opener.OnSysMsg();
    opener.OpenContact(*peer);
    windows.canOpen = true;
    windows.canShow = false;
    opener.OpenContact(*chatter);
    opener.OpenGroupChat(*group);
    EXPECT_THAT(windows.calls, ElementsAre("sysmsg let me in", "request 10002 game",
                                           "send window 10003", "group window 50"));
    // Each went back first, behind the system messages; the groups' in their order.
    EXPECT_THAT(queued(), ElementsAre("10007 let me in", "g50 first", "g50 second", "10003 chat",
                                      "10002 game", "10004 other"));
    EXPECT_EQ(before.size(), queued().size());
    EXPECT_THAT(view.calls, Not(Contains("flash off")));
    // The put-backs change the order in which the items start jumping again, so only the set is
    // checked.
    EXPECT_THAT(jumping(), UnorderedElementsAre("10002", "10003", "10004", "g50"));

    // The discards stay: a stranger's request goes unasked.
    list.setSelFolder(kStrangersFolder);
    // With the strangers folder selected, the request leaves the queue even though no window could
    // have taken it.
    windows.canOpen = false;
    opener.OpenContact(*peer);
    EXPECT_THAT(queued(), Not(Contains("10002 game")));
}

TEST_F(OpenPendingTest, OpeningAGroupTakesItsMessagesInOrder) {
    ZynGroup *group = joinGroup(50);
    incoming.onRecvGroupMsg(groupMessage(50, QID(10002), "first"));
    incoming.onRecvGroupMsg(groupMessage(50, QID(10003), "second"));
    // One group window opens, then each queued group message is shown in arrival order, emptying
    // the queue.
    opener.OpenGroupChat(*group);
    EXPECT_THAT(windows.calls, ElementsAre("group window 50", "group 50 first", "group 50 second"));
    EXPECT_THAT(queued(), IsEmpty());
    EXPECT_THAT(jumping(), IsEmpty());
}

TEST_F(OpenPendingTest, TheNextMessageOpensByItsKindOrShowsTheMainWindow) {
    ZynContact *peer = addContact(QID(10002), kFriendsFolder);
    joinGroup(50);
    // Queued directly; the system message goes ahead of the other two though queued last, so the
    // next-message command reaches it first.
    queue.QueueMsg(message(MSG_TEXT, QID(10002), "text"));
    queue.QueueMsg(groupMessage(50, QID(10003), "group"));
    queue.QueueMsg(message(MSG_ADDED, QID(10004), "system"));

    opener.OpenNextMsg();
    EXPECT_THAT(windows.calls, ElementsAre("sysmsg system"));
    opener.OpenNextMsg();
    EXPECT_EQ(windows.calls.back(), "viewer 10002");
    EXPECT_EQ(listClick().findContact(link), peer);
    const QID key(10002);
    // The viewer leaves the text queued, so it is taken here by hand or the next call would stop
    // at it again.
    queue.TakePendingMsg(&key);
    opener.OpenNextMsg();
    EXPECT_EQ(windows.calls.back(), "group 50 group");
    EXPECT_EQ(mainShown, 0);
    // Nothing is left, so the command shows the main window instead.
    opener.OpenNextMsg();
    EXPECT_EQ(mainShown, 1);
}

// The first message's contact or group is gone: it leaves the queue (its history stays)
// and the next one opens, instead of the queue staying stuck behind it.
TEST_F(OpenPendingTest, AGoneContactOrGroupFirstInTheQueueIsDroppedAndTheNextOpens) {
    addContact(QID(10002), kFriendsFolder);
    addContact(QID(10003), kFriendsFolder);
    ZynGroup *group = joinGroup(50);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "gone 1"));
    incoming.onRecvGroupMsg(groupMessage(50, QID(10004), "group gone"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "gone 2"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10003), "still here"));
    forget(QID(10002));
    // The group is taken out of the list and the link and deleted without telling the queue, so
    // its message is still queued when the command runs.
    list.removeGroupItem(50);
    link.groups.remove(group);
    delete group;

    // Traced: gone 1, group gone and gone 2 are dropped in turn, and the text from 10003 is the
    // first whose contact is found, so its viewer opens.
    opener.OpenNextMsg();
    EXPECT_THAT(windows.calls, ElementsAre("viewer 10003"));
    EXPECT_THAT(queued(), ElementsAre("10003 still here"));
    EXPECT_THAT(jumping(), ElementsAre("10003"));
    const QID gone(10002);
    EXPECT_THAT(history(&gone), ElementsAre("gone 1", "gone 2"));

    // Only gone ones: the queue empties, the flash stops and the main window shows.
    const QID other(10003);
    queue.TakePendingMsg(&other);
    addContact(QID(10005), kFriendsFolder);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10005), "soon gone"));
    forget(QID(10005));
    // The only queued message belongs to a forgotten contact: it is dropped, the queue empties and
    // the command falls through to the main window.
    opener.OpenNextMsg();
    EXPECT_THAT(queued(), IsEmpty());
    EXPECT_EQ(view.calls.back(), "flash off");
    EXPECT_EQ(mainShown, 1);
}

}  // namespace

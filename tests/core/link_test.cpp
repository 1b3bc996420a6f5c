/*
 * Tests ZynLink bookkeeping that needs no network: the global theLink pointer, the order and
 * lookup of pending messages, contact lookup and profile merging, resets on going offline, logout
 * and unloadUser, and closing windows through the window registry. Contacts are pushed straight
 * into link.contacts by the fixture. Windows appear in link.windows as soon as they are built, and
 * FakeWindow writes its close and destroy events into the shared log. FakeLinkUi records each call
 * it receives as one string, so forwarding is checked by comparing those strings.
 */
#include "core/link.h"

#include <gtest/gtest.h>

#include "core/udp_session.h"
#include "core/zyn_window.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_window.h"

namespace {

std::unique_ptr<ZynMsg> message(const std::string &name, const QID &qid, uint8_t type = MSG_TEXT) {
    auto msg = std::make_unique<ZynMsg>();
    msg->type = type;
    msg->qid = qid;
    msg->text = name;
    return msg;
}

// The contact starts online with a nonzero ip, port and realIp, so a test can see which of these
// fields a call clears.
std::unique_ptr<ZynContact> contact(const QID &qid, uint32_t kind) {
    auto c = std::make_unique<ZynContact>();
    c->qid = qid;
    c->type = kind;
    c->status = STATUS_ONLINE;
    c->ip = 0x0A000001;
    c->port = 4000;
    c->realIp = 0xC0A80001;
    return c;
}

class Link : public ::testing::Test {
protected:
    std::vector<std::string> pendingTexts() const {
        std::vector<std::string> texts;
        for (const auto &msg : link.pendingMsgs) texts.push_back(msg->text);
        return texts;
    }
    // The pointer stays owned by link.contacts.
    ZynContact *add(const QID &qid, uint32_t kind) {
        link.contacts.push_back(contact(qid, kind));
        return link.contacts.back().get();
    }

    FakeLinkUi ui;
    ZynLink link{ui};
    std::vector<std::string> log;
    const QID system{SYSTEM_UIN};
    // Only bob has a domain, which appears after "@" in the recorded user-interface calls.
    const QID alice{10001}, bob{10002, "other.server"};
};

// Building a link sets theLink to it; destroying the second link sets theLink to nullptr rather
// than back to the first link.
TEST_F(Link, IsTheOneLinkWhileItLives) {
    EXPECT_EQ(theLink, &link);
    EXPECT_EQ(link.myInfo.status, STATUS_OFFLINE);
    EXPECT_EQ(link.publicIp, 0u);
    EXPECT_EQ(link.registerMode, 0);
    {
        FakeLinkUi otherUi;
        ZynLink second(otherUi);
        EXPECT_EQ(theLink, &second);
    }
    EXPECT_EQ(theLink, nullptr);
}

// Messages from SYSTEM_UIN and those of type MSG_AUTH_REQUEST or MSG_ADDED go ahead of ordinary
// ones, and each group keeps its arrival order.
TEST_F(Link, SystemMessagesQueueBeforeTheOthersInArrivalOrder) {
    link.addPendingMsg(message("M1", alice));
    link.addPendingMsg(message("S1", system));
    link.addPendingMsg(message("M2", bob));
    link.addPendingMsg(message("S2", alice, MSG_AUTH_REQUEST));
    link.addPendingMsg(message("S3", bob, MSG_ADDED));
    link.addPendingMsg(message("M3", alice));
    EXPECT_EQ(pendingTexts(), (std::vector<std::string>{"S1", "S2", "S3", "M1", "M2", "M3"}));
}

// Without an argument only a system message is returned; with a QID, the first ordinary message
// from that sender is returned.
TEST_F(Link, FindPendingMessage) {
    EXPECT_EQ(link.findPendingMsg(), nullptr);
    link.addPendingMsg(message("M1", alice));
    EXPECT_EQ(link.findPendingMsg(), nullptr);  // no system message waits
    link.addPendingMsg(message("A1", alice, MSG_AUTH_ACCEPTED));
    link.addPendingMsg(message("M2", QID(10001, "")));
    auto group = message("G1", bob);
    group->groupId = 42;
    link.addPendingMsg(std::move(group));

    EXPECT_EQ(link.findPendingMsg()->text, "A1");
    EXPECT_EQ(link.findPendingMsg(&alice)->text, "M1");  // never the system message
    // A group message is also found through its sender.
    EXPECT_EQ(link.findPendingMsg(&bob)->text, "G1");
    const QID carol(10003);
    EXPECT_EQ(link.findPendingMsg(&carol), nullptr);
    EXPECT_EQ(link.findPendingGroupMsg(42)->text, "G1");
    EXPECT_EQ(link.findPendingGroupMsg(43), nullptr);
}

TEST_F(Link, FindContactByKeyAndKind) {
    ZynContact *web = add(QID(20000), CONTACT_WEB);
    ZynContact *friendAlice = add(QID(10001, "Mail.Host"), CONTACT_FRIEND);
    ZynContact *stranger = add(bob, CONTACT_STRANGER);
    // Domains compare without regard to case, but a QID without a domain does not match one that
    // has a domain.
    EXPECT_EQ(link.findContact(QID(10001, "mail.host")), friendAlice);
    EXPECT_EQ(link.findContact(QID(10001, "mail.host"), CONTACT_FRIEND), friendAlice);
    EXPECT_EQ(link.findContact(QID(10001, "mail.host"), CONTACT_STRANGER), nullptr);
    EXPECT_EQ(link.findContact(QID(10001)), nullptr);
    // Kind -1 matches a contact of any kind.
    EXPECT_EQ(link.findContact(bob, -1), stranger);
    EXPECT_EQ(link.findContact(QID(20000), CONTACT_WEB), web);

    // A null QID stands for the user, so myInfo is returned.
    EXPECT_EQ(link.getContactInfo(nullptr), &link.myInfo);
    EXPECT_EQ(link.getContactInfo(&bob), stranger);
    const QID carol(10003);
    EXPECT_EQ(link.getContactInfo(&carol), nullptr);
}

// onUserInfo copies the profile fields, but the stored domain spelling, kind, status, address,
// greeting and sounds stay as the contact list has them.
TEST_F(Link, UserInfoCopiesTheProfileButKeepsWhatTheListKnows) {
    ZynContact *stored = add(QID(10001, "Host"), CONTACT_STRANGER);
    stored->flags = CF_GREET;
    stored->greeting = "hi";
    stored->sounds[0] = "own.wav";
    stored->nick = "old";
    ZynInfo info;
    info.qid = QID(10001, "hOST");
    info.nick = "new";
    info.face = 7;
    info.age = 33;
    info.blood = 2;
    info.description = "\xC4\xE3";
    info.status = STATUS_AWAY;
    link.onUserInfo(info);

    EXPECT_EQ(stored->nick, "new");
    EXPECT_EQ(stored->face, 7);
    EXPECT_EQ(stored->age, 33);
    EXPECT_EQ(stored->blood, 2);
    EXPECT_EQ(stored->description, "\xC4\xE3");
    EXPECT_EQ(stored->qid.domain, "Host");
    EXPECT_EQ(stored->type, CONTACT_STRANGER);
    EXPECT_EQ(stored->status, STATUS_ONLINE);
    EXPECT_EQ(stored->ip, 0x0A000001u);
    EXPECT_EQ(stored->greeting, "hi");
    EXPECT_EQ(stored->sounds[0], "own.wav");
    // The user interface gets the domain as the incoming info spells it.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"onUserInfo 10001@hOST"}));

    info.qid = QID(10009);
    link.onUserInfo(info);  // not a contact: only the user interface hears of it
    EXPECT_EQ(ui.calls.back(), "onUserInfo 10009");
}

// Only the friend loses its status, ip and port, and its realIp stays; the user interface hears
// about both contacts.
TEST_F(Link, UserOfflineChangesFriendsOnly) {
    ZynContact *friendAlice = add(alice, CONTACT_FRIEND);
    ZynContact *stranger = add(bob, CONTACT_STRANGER);
    link.onUserOffline(alice);
    link.onUserOffline(bob);
    EXPECT_EQ(friendAlice->status, STATUS_OFFLINE);
    EXPECT_EQ(friendAlice->ip, 0u);
    EXPECT_EQ(friendAlice->port, 0);
    EXPECT_EQ(friendAlice->realIp, 0xC0A80001u);
    EXPECT_EQ(stranger->status, STATUS_ONLINE);
    EXPECT_EQ(stranger->ip, 0x0A000001u);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"onUserOffline 10001",
                                                  "onUserOffline 10002@other.server"}));
}

// While offline, logout leaves the keep-alive in the queue; invisible counts as online, so logout
// empties the queue and sets offline.
TEST_F(Link, LogoutSendsTheCommandOnlyWhileOnline) {
    // Logging out drops every queued request; without a logout the queue stays.
    link.udpSession->sendKeepAlive();
    link.logout();
    EXPECT_EQ(link.udpSession->sendQueue().size(), 1u);
    link.myInfo.status = STATUS_INVISIBLE;
    link.logout();
    EXPECT_TRUE(link.udpSession->sendQueue().empty());
    EXPECT_EQ(link.myInfo.status, STATUS_OFFLINE);
}

// Unlike onUserOffline, logout clears realIp too and clears it for every kind of contact.
TEST_F(Link, LogoutClearsEveryContactButLeavesWindowsOpen) {
    link.myInfo.status = STATUS_AWAY;
    add(alice, CONTACT_FRIEND);
    add(bob, CONTACT_BLACKLIST);
    FakeWindow send(log, "send", WINDOW_SEND_MSG, &alice);
    link.logout();
    EXPECT_EQ(link.myInfo.status, STATUS_OFFLINE);
    for (const auto &c : link.contacts) {
        EXPECT_EQ(c->status, STATUS_OFFLINE);
        EXPECT_EQ(c->ip, 0u);
        EXPECT_EQ(c->port, 0);
        EXPECT_EQ(c->realIp, 0u);
    }
    EXPECT_EQ(link.windows.size(), 1u);
    // Logging out a second time changes nothing.
    link.logout();  // already offline: the same end state
    EXPECT_EQ(link.contacts.front()->status, STATUS_OFFLINE);
}

TEST_F(Link, UnloadUserClosesEveryWindowAndForgetsTheUser) {
    link.myInfo.status = STATUS_ONLINE;
    link.myInfo.qid = QID(4242);
    link.myInfo.passwd = "secret";
    link.options.flags = OPT_LOGIN_INVISIBLE;
    link.options.host = "talvo.test";
    link.profile.fileName = "/home/user/4242/plugins.cfg";
    add(alice, CONTACT_FRIEND);
    link.addPendingMsg(message("M1", alice));
    // Toolkit-style windows that outlive their close, and one that deletes itself.
    FakeWindow send(log, "send", WINDOW_SEND_MSG, &alice);
    // Not deleted here, because it deletes itself when closed, which the log shows as destroyed
    // right after closed.
    new SelfDeletingWindow(log, "detail", WINDOW_VIEW_DETAIL, &bob);
    FakeWindow search(log, "search", WINDOW_SEARCH, nullptr);
    FakeGroupWindow group(log, "group", 5);

    link.unloadUser();
    EXPECT_TRUE(link.windows.empty());
    // Group windows close first, then the other windows close in the order they were registered.
    EXPECT_EQ(log, (std::vector<std::string>{"group closed", "send closed", "detail closed",
                                             "detail destroyed", "search closed"}));
    EXPECT_TRUE(link.contacts.empty());
    EXPECT_TRUE(link.pendingMsgs.empty());
    EXPECT_EQ(link.myInfo.status, STATUS_OFFLINE);
    // Nothing left to sign the user in again with, or to write into its folder.
    EXPECT_TRUE(link.myInfo.qid.isEmpty());
    EXPECT_TRUE(link.myInfo.passwd.empty());
    // Options go back to the defaults of a freshly built ZynOption.
    EXPECT_EQ(link.options.flags, ZynOption().flags);
    EXPECT_EQ(link.options.host, ZynOption().host);
    EXPECT_TRUE(link.profile.fileName.empty());
    // A group window would send in the ended session, or for the next user.
    EXPECT_TRUE(link.groupWindows.empty());
}

TEST_F(Link, WindowThatForgetsToLeaveTheRegistryStillEndsTheLoop) {
    // Its close never takes it out of the registry.
    class Stubborn : public ZynWindow {
    public:
        Stubborn() : ZynWindow(WINDOW_SEND_MSG, nullptr) {}
        void close() override { ++closes; }
        int closes = 0;
    } stubborn;
    // unloadUser closes it exactly once and still empties the registry, so the loop cannot spin on
    // this window.
    link.unloadUser();
    EXPECT_EQ(stubborn.closes, 1);
    EXPECT_TRUE(link.windows.empty());
}

TEST_F(Link, CloseContactClosesItsWindowsAndKeepsTheOthersInOrder) {
    // Equal to alice, so the window opened for this QID is closed as well.
    const QID aliceOtherCase(10001, "");
    FakeWindow a1(log, "a1", WINDOW_SEND_MSG, &alice);
    FakeWindow b1(log, "b1", WINDOW_SEND_MSG, &bob);
    new SelfDeletingWindow(log, "a2", WINDOW_VIEW_MSG, &aliceOtherCase);
    FakeWindow none(log, "none", WINDOW_SEARCH, nullptr);
    FakeWindow a3(log, "a3", WINDOW_VIEW_DETAIL, &alice);
    FakeWindow b2(log, "b2", WINDOW_VIEW_DETAIL, &bob);

    link.closeContact(alice);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a1 closed", "a2 closed", "a2 destroyed", "a3 closed"}));
    // The untouched windows keep their registration order.
    EXPECT_EQ(link.windows, (std::list<ZynWindow *>{&b1, &none, &b2}));
}

TEST_F(Link, UserInterfaceOperationsReachTheUserInterface) {
    link.onNewUIN(QID(10005));
    link.onLoginReply(0, 0x7F000001);
    link.onConnect(false);
    link.onStatusChanged(alice, STATUS_AWAY);
    link.onUserOnline(bob, STATUS_ONLINE, 1, 2, 3, true);
    link.onAddFriendReply(alice, 1);
    link.onWebMessage(20000, "hello", 99);
    link.onRecvMsg(message("M", alice));
    link.popupMsg(link.getFaceIcon(3, 1), "text", 5);
    // Each forwarded call is recorded with its arguments in order, and bob's domain is added after
    // "@".
    EXPECT_EQ(ui.calls,
              (std::vector<std::string>{"onNewUIN 10005", "onLoginReply 0 2130706433",
                                        "onConnect false", "onStatusChanged 10001 2",
                                        "onUserOnline 10002@other.server 0 1 2 3 list",
                                        "onAddFriendReply 10001 1", "onWebMessage 20000 hello 99",
                                        "onRecvMsg 10001", "popupMsg face/88.png text 5"}));
    // onRecvMsg also stores the message itself in the user interface.
    ASSERT_EQ(ui.messages.size(), 1u);
}

}  // namespace

/*
 * Tests how IncomingMessages deals with a received message: whether it is stored in the history,
 * queued, shown in a chat window or answered automatically, whether its sender is put in a folder,
 * and which sound plays. The RecvCase table drives one parameterised test over message type,
 * sender kind, chat mode and away setting. Further tests cover a full disk, a stranger's own
 * sounds, online status, viewers, a bounded number of web visitor windows, and group messages. All
 * of them build on IncomingFixture and read the windows' lines, the fixture's calls, the queue and
 * the history files.
 */
#include "ui/incoming/incoming_messages_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/storage_journal.h"
#include "tests/ui/incoming/incoming_fixture.h"
#include "ui/app/history_notice_model.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Server sends from SYSTEM_UIN, and Visitor arrives through onWebMessage instead of onRecvMsg.
enum Sender { Friend, Stranger, Server, Visitor };
enum Away { Online, AwayWithReply, AwayEmptyReply, AwayOptionOff };

struct RecvCase {
    const char *name;
    uint8_t type;
    Sender sender;
    bool chatMode;
    Away away;
    // What became of it.
    bool stored;
    bool queued;
    bool inChat;
    bool answered;
    int addedTo;  // folder the sender was put in, -1 none
    const char *sound;
};

constexpr uint8_t kUnknownType = 200;

// Session requests are queued but never stored. Authorisation, added-you and server texts play
// system.wav and are never answered. Texts from strangers add the sender to folder 3 and are
// answered when the user is away. An accepted authorisation adds to folder 0, and a new web
// visitor to folder 1.
const RecvCase kRecvCases[] = {
    {"text", MSG_TEXT, Friend, false, Online, true, true, false, false, -1, "msg.wav"},
    {"text in chat mode", MSG_TEXT, Friend, true, Online, true, false, true, false, -1, "msg.wav"},
    {"text while away", MSG_TEXT, Friend, false, AwayWithReply, true, true, false, true, -1,
     "msg.wav"},
    {"text while away in chat mode", MSG_TEXT, Friend, true, AwayWithReply, true, false, true, true,
     -1, "msg.wav"},
    {"away with an empty reply", MSG_TEXT, Friend, false, AwayEmptyReply, true, true, false, false,
     -1, "msg.wav"},
    {"away without the reply option", MSG_TEXT, Friend, false, AwayOptionOff, true, true, false,
     false, -1, "msg.wav"},
    {"automatic reply is never answered", MSG_AUTO_REPLY, Friend, false, AwayWithReply, true, true,
     false, false, -1, "msg.wav"},
    {"automatic reply in chat mode", MSG_AUTO_REPLY, Friend, true, Online, true, false, true, false,
     -1, "msg.wav"},
    {"stranger becomes one", MSG_TEXT, Stranger, false, AwayWithReply, true, true, false, true, 3,
     "msg.wav"},
    {"session request", MSG_SESSION_REQUEST, Friend, false, AwayWithReply, false, true, false,
     false, -1, "msg.wav"},
    {"session request in chat mode", MSG_SESSION_REQUEST, Friend, true, Online, false, true, false,
     false, -1, "msg.wav"},
    {"session request of a stranger", MSG_SESSION_REQUEST, Stranger, false, Online, false, true,
     false, false, 3, "msg.wav"},
    {"authorisation request", MSG_AUTH_REQUEST, Friend, true, AwayWithReply, true, true, false,
     false, -1, "system.wav"},
    {"added you, from a stranger", MSG_ADDED, Stranger, false, AwayWithReply, true, true, false,
     false, -1, "system.wav"},
    {"authorisation accepted", MSG_AUTH_ACCEPTED, Stranger, false, AwayWithReply, true, true, false,
     false, 0, "system.wav"},
    {"the server's own text", MSG_TEXT, Server, false, AwayWithReply, true, true, false, false, -1,
     "system.wav"},
    {"plug-in acceptance of a stranger", MSG_SESSION_ACCEPT, Stranger, true, Online, true, true,
     false, false, 3, "msg.wav"},
    {"unknown type", kUnknownType, Friend, true, Online, true, true, false, false, -1, "msg.wav"},
    {"unknown type of a stranger", kUnknownType, Stranger, false, Online, true, true, false, false,
     3, "msg.wav"},
    {"web visitor", MSG_TEXT, Visitor, true, AwayWithReply, true, false, true, false, -1,
     "msg.wav"},
    {"web visitor out of chat mode", MSG_TEXT, Visitor, false, AwayWithReply, true, true, false,
     false, -1, "msg.wav"},
    {"new web visitor", MSG_TEXT, Visitor, false, AwayWithReply, true, false, true, false, 1,
     "msg.wav"},
};

class OnRecvMsgTable : public IncomingFixture, public ::testing::WithParamInterface<RecvCase> {};

TEST_P(OnRecvMsgTable, StoredQueuedShownAnswered) {
    const RecvCase &c = GetParam();
    // A Visitor row with addedTo -1 is a visitor already in the list. With a folder set, the
    // visitor is new, and onWebMessage must create it.
    const bool known = c.sender == Friend || (c.sender == Visitor && c.addedTo < 0);
    const QID from = c.sender == Server    ? QID(SYSTEM_UIN)
                     : c.sender == Visitor ? QID(777, kWebVisitorDomain)
                                           : QID(10002);
    if (known) {
        addContact(from, c.sender == Visitor ? kVisitorsFolder : kFriendsFolder,
                   c.chatMode ? uint32_t{CF_CHAT_MODE} : 0u);
    }
    // Each Away value turns off exactly one of the three things a reply needs: Online keeps the
    // status, AwayEmptyReply leaves the text empty, and AwayOptionOff leaves the flag off.
    // AwayWithReply sets all three.
    if (c.away != Online) link.myInfo.status = STATUS_AWAY;
    if (c.away != AwayOptionOff) link.options.flags |= OPT_AUTO_REPLY;
    if (c.away != AwayEmptyReply) link.options.autoReply = "away now";

    if (c.sender == Visitor) {
        incoming.onWebMessage(777, "hello", 1000);
    } else {
        incoming.onRecvMsg(message(c.type, from, "hello"));
    }

    // Types from MSG_AUTH_ACCEPTED to MSG_ADDED, and anything from the server, are looked for in
    // the system history, under the nullptr key.
    const bool system = c.sender == Server || (c.type >= MSG_AUTH_ACCEPTED && c.type <= MSG_ADDED);
    const std::vector<std::string> stored = system ? history(nullptr) : history(&from);
    EXPECT_EQ(!stored.empty(), c.stored);
    EXPECT_EQ(link.pendingMsgs.size(), c.queued ? 1u : 0u);
    const std::string chatLine = "chat " + from.toString() + " hello";
    // Only the first window request is compared, so a chat shown after some other request would
    // not count as shown.
    EXPECT_EQ(!windows.calls.empty() && windows.calls.front() == chatLine, c.inChat);
    const std::string replyLine = "reply " + from.toString() + " away now";
    // Counting the reply lines, instead of finding one, also catches a message answered twice.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), replyLine), c.answered ? 1 : 0);
    const std::string addLine = "add " + from.toString() + " " + std::to_string(c.addedTo);
    if (c.addedTo >= 0) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), addLine), calls.end());
        ASSERT_NE(link.findContact(from), nullptr);
        EXPECT_EQ(link.findContact(from)->type, ZynetModel::kindOfFolder(c.addedTo));
    } else {
        // When no folder is expected, no call may start with "add ".
        for (const std::string &call : calls) EXPECT_NE(call.rfind("add ", 0), 0u) << call;
    }
    EXPECT_THAT(sound.played, ElementsAre(c.sound));
}

INSTANTIATE_TEST_SUITE_P(Cases, OnRecvMsgTable, ::testing::ValuesIn(kRecvCases),
                         [](const auto &info) {
                             std::string name;
                             // Test names take only letters, digits and underscores, so every
                             // other character becomes '_'; "text while away" gives
                             // text_while_away.
                             for (const char *p = info.param.name; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

using IncomingTest = IncomingFixture;

// A disk that takes no more.
ssize_t fullDisk(int, const void *, size_t, off_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(IncomingTest, AMessageTheHistoryRefusesIsNotKeptAndTheUserIsToldOnceUntilASaveWorks) {
    int told = 0;
    historyNotice().setShow([&told] { ++told; });
    addContact(QID(10002), kFriendsFolder);
    ASSERT_TRUE(incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "before")));

    setPageWriter(fullDisk);
    // Every kind of message kept in the history fails and returns false, yet the user is told only
    // once for the whole run of failures.
    EXPECT_FALSE(incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "one")));
    EXPECT_FALSE(incoming.onRecvMsg(message(MSG_AUTH_REQUEST, QID(10003), "let me in")));
    EXPECT_FALSE(incoming.onWebMessage(777, "visitor", 1000));
    // Session requests are not kept in the history anyway.
    EXPECT_TRUE(incoming.onRecvMsg(message(MSG_SESSION_REQUEST, QID(10002), "game")));
    EXPECT_EQ(told, 1);
    // The failed messages are not queued; the session request is, since it needs no save.
    EXPECT_THAT(queued(), ElementsAre("10002 before", "10002 game"));

    // The server's repeat, once the disk takes it again: kept and shown once.
    setPageWriter(::pwrite);
    // When the disk takes the repeated message, it is kept and queued once.
    EXPECT_TRUE(incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "one")));
    const QID friendKey(10002);
    EXPECT_THAT(history(&friendKey), ElementsAre("before", "one"));
    EXPECT_THAT(queued(), ElementsAre("10002 before", "10002 game", "10002 one"));

    // After a save that worked, the next failure is told again.
    setPageWriter(fullDisk);
    // After the save that worked, the notice is armed again, so this failure tells the user a
    // second time.
    EXPECT_FALSE(incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "two")));
    setPageWriter(::pwrite);
    EXPECT_EQ(told, 2);
    // Clears the callback so it cannot outlive told, which it captures by reference.
    historyNotice().setShow(nullptr);
}

TEST_F(IncomingTest, TheSenderIsAStrangerBeforeTheSoundPlaysWithItsOwnFile) {
    sound.played.clear();
    link.options.flags |= OPT_SOUND;
    // The unknown sender is put in the strangers folder before the sound plays, which is why its
    // second message can use the contact's own sound file.
    incoming.onRecvMsg(message(MSG_TEXT, QID(10005), "hi"));
    ZynContact *stranger = link.findContact(QID(10005));
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(list.findContactItem(QID(10005)).folder, kStrangersFolder);

    stranger->flags |= CF_OWN_SOUNDS;
    stranger->sounds[SOUND_MSG] = "own.wav";
    incoming.onRecvMsg(message(MSG_TEXT, QID(10005), "again"));
    EXPECT_THAT(sound.played, ElementsAre("msg.wav", "own.wav"));
}

TEST_F(IncomingTest, ADirectMessageTurnsAnOfflineContactOnlineARelayedOneDoesNot) {
    ZynContact *peer = addContact(QID(10002), kFriendsFolder);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "via server"));
    EXPECT_EQ(peer->status, STATUS_OFFLINE);
    // Without MSG_FLAG_RELAYED, the message came directly from the contact, which marks the
    // contact online.
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "direct", MSG_FLAG_INCOMING));
    EXPECT_EQ(peer->status, STATUS_ONLINE);
}

TEST_F(IncomingTest, AnOpenViewerIsToldElseThePopUpOptionOpensOne) {
    addContact(QID(10002), kFriendsFolder);
    addContact(QID(10003), kFriendsFolder);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "one"));
    // Without OPT_POPUP_MSG, nothing opens.
    EXPECT_THAT(windows.calls, IsEmpty());

    link.options.flags |= OPT_POPUP_MSG;
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "two"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "three"));
    incoming.onRecvMsg(message(MSG_TEXT, QID(10003), "other"));
    // The first message from 10002 opens a viewer. Its next message only enables the viewer's next
    // button, since the viewer is registered, and 10003 gets a viewer of its own. All four
    // messages stay queued.
    EXPECT_THAT(windows.calls, ElementsAre("viewer 10002", "next 10002", "viewer 10003"));
    EXPECT_THAT(queued(), ElementsAre("10002 one", "10002 two", "10002 three", "10003 other"));
}

TEST_F(IncomingTest, ASystemMessageNeverOpensAWindowByItself) {
    link.options.flags |= OPT_POPUP_MSG;
    incoming.onRecvMsg(message(MSG_AUTH_REQUEST, QID(10002), "let me in"));
    EXPECT_THAT(windows.calls, IsEmpty());
    EXPECT_THAT(history(nullptr), ElementsAre("let me in"));
}

TEST_F(IncomingTest, AChatWindowThatCannotOpenLeavesTheMessageQueued) {
    addContact(QID(10002), kFriendsFolder, CF_CHAT_MODE);
    // With canOpen false, showInChat fails, so the message stays queued and the contact jumps.
    windows.canOpen = false;
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "hello"));
    EXPECT_THAT(queued(), ElementsAre("10002 hello"));
    EXPECT_THAT(jumping(), ElementsAre("10002"));
}

TEST_F(IncomingTest, ANewWebVisitorIsAnOnlineContactInChatMode) {
    incoming.onWebMessage(777, "hello", 1234);
    ZynContact *visitor = link.findContact(QID(777, kWebVisitorDomain), CONTACT_WEB);
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->status, STATUS_ONLINE);
    EXPECT_TRUE(visitor->flags & CF_CHAT_MODE);
    EXPECT_EQ(list.findContactItem(visitor->qid).folder, kVisitorsFolder);
    QID qid = visitor->qid;
    std::list<std::unique_ptr<ZynMsg>> stored;
    ASSERT_TRUE(loadMsgs(&qid, stored, 0));
    // The stored message keeps the time passed in, 1234, and is an incoming text without the
    // relayed flag.
    EXPECT_EQ(stored.front()->when, 1234u);
    EXPECT_EQ(stored.front()->type, MSG_TEXT);
    EXPECT_EQ(stored.front()->flags, MSG_FLAG_INCOMING);
}

// A crowd of visitors: the first kMaxVisitorWindows get windows of their own, the rest
// wait in the queue, a visitor with a window keeps getting its messages there, and a
// window that closes makes room.
TEST_F(IncomingTest, VisitorsOpenABoundedNumberOfWindowsByThemselves) {
    link.options.flags |= OPT_POPUP_MSG;
    // Two visitors beyond the bound.
    const int crowd = IncomingMessages::kMaxVisitorWindows + 2;
    for (int i = 0; i < crowd; ++i) incoming.onWebMessage(700 + i, "hi", 1000);
    // Only kMaxVisitorWindows windows open; the two visitors over the bound are queued and jump.
    EXPECT_EQ(windows.windows.size(), static_cast<size_t>(IncomingMessages::kMaxVisitorWindows));
    EXPECT_EQ(link.pendingMsgs.size(), 2u);
    EXPECT_EQ(jumping().size(), 2u);

    // Visitor 700 already has a window, so its new message goes there even though the bound is
    // reached.
    incoming.onWebMessage(700, "still here", 1001);
    EXPECT_EQ(windows.calls.back(), "chat 700@webchat.talvo still here");

    // Dropping the oldest window frees a place: newcomer 800 gets a window, and the queue stays at
    // two.
    windows.windows.pop_front();
    incoming.onWebMessage(800, "newcomer", 1002);
    EXPECT_EQ(windows.calls.back(), "chat 800@webchat.talvo newcomer");
    EXPECT_EQ(link.pendingMsgs.size(), 2u);

    // A friend in chat mode is no visitor: no bound.
    addContact(QID(10002), kFriendsFolder, CF_CHAT_MODE);
    incoming.onRecvMsg(message(MSG_TEXT, QID(10002), "friend"));
    EXPECT_EQ(windows.calls.back(), "chat 10002 friend");
}

TEST_F(IncomingTest, GroupMessagesGoToTheOpenWindowThePopUpOrTheQueue) {
    joinGroup(50);
    joinGroup(51, GROUP_MSG_POPUP);
    incoming.onRecvGroupMsg(groupMessage(50, QID(10002), "queued"));
    incoming.onRecvGroupMsg(groupMessage(51, QID(10002), "popped"));
    // Group 52 was never joined, so its message is neither shown nor queued; four messages play
    // only one sound.
    incoming.onRecvGroupMsg(groupMessage(52, QID(10002), "left group"));
    // With group 50's window open, the group's next message goes to that window instead of the
    // queue.
    OpenGroupWindow open(50);
    incoming.onRecvGroupMsg(groupMessage(50, QID(10003), "into the window"));
    EXPECT_THAT(windows.calls, ElementsAre("group 51 popped", "group 50 into the window"));
    EXPECT_THAT(queued(), ElementsAre("g50 queued"));
    EXPECT_THAT(jumping(), ElementsAre("g50"));
    EXPECT_THAT(sound.played, ElementsAre("msg.wav"));
    // The group's window keeps its own transcript; nothing enters the history.
    const QID sender(10002);
    EXPECT_THAT(history(&sender), IsEmpty());

    // Leaving the group takes what is pending of it.
    incoming.groupLeft(50);
    EXPECT_THAT(queued(), IsEmpty());
    EXPECT_THAT(jumping(), IsEmpty());
}

}  // namespace

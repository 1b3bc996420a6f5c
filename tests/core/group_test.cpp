/*
 * Tests ZynGroup's member slots and plug-in sessions, the cache that loads group plug-ins by name,
 * and how ZynLink routes group events, commands and chat text. A session written in this file
 * against the TalvoGroupSession call table logs each call into sessionLog. exitFrom makes it leave
 * its group from a named call, and goodbyeOnRelease makes its release send one last command.
 * LinkGroupTest also loads fixture plug-ins from TALVO_FIXTURE_DIR and reads their logs through
 * dlsym. It counts what reaches the UDP session's send queue by command. GroupTest::SetUp resets
 * the shared globals before each test.
 */
#include "core/group.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/link.h"
#include "core/packet.h"
#include "core/udp_protocol.h"
#include "core/udp_session.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_window.h"

namespace {

// A session written against the plug-in interface, logging what it is told.
std::string sessionLog;
// The group passed to the latest createTestSession. Tests call its call table directly, as a
// plug-in would.
TalvoGroup *lastGroup = nullptr;
// When set, the session leaves its group from the call of that name.
std::string exitFrom;
// When set, the session sends a last group command from its release.
bool goodbyeOnRelease = false;

// calls is the table handed to the group. Its self points back to this object, so each callback,
// which receives only self, can reach group. release deletes the object.
struct TestSession {
    TalvoGroupSession calls;
    TalvoGroup *group;
};

// rfind(exitFrom, 0) == 0 is a prefix test, so exitFrom "enter" matches "enter 1". Every string
// has the empty prefix, so the empty check is what keeps an unset exitFrom from acting. exitFrom
// is cleared before exit, so the calls that exit itself makes cannot trigger a second exit.
void logAndMaybeExit(void *self, const std::string &event) {
    sessionLog += event + ";";
    if (event.rfind(exitFrom, 0) == 0 && !exitFrom.empty()) {
        TalvoGroup *group = static_cast<TestSession *>(self)->group;
        exitFrom.clear();
        group->calls->exit(group);
    }
}

TalvoGroupSession *createTestSession(TalvoGroup *group) {
    lastGroup = group;
    auto *session = new TestSession{};
    session->group = group;
    session->calls.self = session;
    // The goodbye goes out through the group while the session still exists. The delete comes
    // last, because own is used up to that point.
    session->calls.release = [](void *self) {
        auto *own = static_cast<TestSession *>(self);
        sessionLog += "release;";
        if (goodbyeOnRelease) {
            const unsigned char bye[] = {'b', 'y', 'e'};
            own->group->calls->sendPacket(own->group, 1, bye, sizeof bye);
            sessionLog += "goodbye;";
        }
        delete own;
    };
    session->calls.onMemberEnter = [](void *self, int index) {
        logAndMaybeExit(self, "enter " + std::to_string(index));
    };
    session->calls.onMemberExit = [](void *self, int index) {
        logAndMaybeExit(self, "exit " + std::to_string(index));
    };
    session->calls.onStart = [](void *self) { logAndMaybeExit(self, "start"); };
    session->calls.onPacket = [](void *self, const unsigned char *data, size_t size) {
        logAndMaybeExit(self, "packet " + std::string(reinterpret_cast<const char *>(data), size));
    };
    sessionLog += "create;";
    // Creation is checked here rather than through logAndMaybeExit: the session leaves before its
    // table has been returned to the group.
    if (exitFrom == "create") {
        exitFrom.clear();
        group->calls->exit(group);
    }
    return &session->calls;
}

// Builds the plug-in description in-process, with no library loaded; only maxMembers varies
// between tests.
GroupPluginInfo pluginOfSize(int maxMembers) {
    GroupPluginInfo info;
    info.maxMembers = maxMembers;
    info.createSession = createTestSession;
    return info;
}

// Returns the log and empties it, so each check sees only the events since the previous take.
std::string takeLog() {
    std::string taken;
    taken.swap(sessionLog);
    return taken;
}

// Lists the uin in every slot, with 0 for an empty one, so a freed slot in the middle stays
// visible.
std::vector<uint32_t> slots(const ZynGroup &group) {
    std::vector<uint32_t> uins;
    for (int i = 0; i < ZynGroup::kSlots; ++i) {
        const GroupMember *member = group.getMember(i);
        uins.push_back(member ? member->uin : 0);
    }
    return uins;
}

// Clears the globals, because an earlier test may have left exitFrom or goodbyeOnRelease set.
class GroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessionLog.clear();
        exitFrom.clear();
        goodbyeOnRelease = false;
    }
};

// maxMembers 0 gives 8 slots and a session from the first member, which outlives a leave. 2 gives
// 2 slots and creates the session only when the second member arrives; a leave then releases it.
// 20 is capped at 8 slots and never reaches 20 members, so no session exists. -1 acts like 0 until
// a leave, which releases the session. Members beyond capacity are refused without a log entry.
TEST_F(GroupTest, SessionComesWithTheMembersThePluginNeeds) {
    struct Case {
        int maxMembers;
        int capacity;
        // Log after each of nine members 1..9 entered, then after member 1 left.
        std::vector<std::string> afterEnter;
        std::string afterLeave;
    } cases[] = {
        {0,
         8,
         {"create;enter 0;", "enter 1;", "enter 2;", "enter 3;", "enter 4;", "enter 5;", "enter 6;",
          "enter 7;", ""},
         "exit 0;"},
        {2, 2, {"", "create;enter 1;", "", "", "", "", "", "", ""}, "exit 0;release;"},
        {20, 8, {"", "", "", "", "", "", "", "", ""}, ""},
        {-1,
         8,
         {"create;enter 0;", "enter 1;", "enter 2;", "enter 3;", "enter 4;", "enter 5;", "enter 6;",
          "enter 7;", ""},
         "exit 0;release;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maxMembers);
        GroupPluginInfo info = pluginOfSize(c.maxMembers);
        auto group = std::make_unique<ZynGroup>(&info, 77);
        EXPECT_EQ(group->getMaxMembers(), c.capacity);
        for (uint32_t uin = 1; uin <= 9; ++uin) {
            group->addMember(uin, 3, "nick" + std::to_string(uin));
            EXPECT_EQ(takeLog(), c.afterEnter[uin - 1]) << "member " << uin;
        }
        EXPECT_EQ(group->memberCount, c.capacity);
        EXPECT_EQ(group->getMemberIndex(9), -1);

        // Member 1 sits in slot 0, so its leave is reported as "exit 0" and empties that slot.
        group->removeMember(1);
        EXPECT_EQ(takeLog(), c.afterLeave);
        EXPECT_EQ(group->memberCount, c.capacity - 1);
        EXPECT_EQ(group->getMember(0), nullptr);
        bool fixedSize = c.maxMembers != 0;
        EXPECT_EQ(group->session != nullptr, !fixedSize);
        group.reset();  // a session still there ends with its group
        EXPECT_EQ(takeLog(), fixedSize ? "" : "release;");
    }
}

// Slot 1, freed by 11, goes to 13 rather than the next unused slot 3. Removing a uin that is not a
// member changes neither the count nor the log. Indexes 8 and -1 are out of range and give
// nullptr.
TEST_F(GroupTest, ALeavingMemberFreesItsSlotForTheNextOne) {
    GroupPluginInfo info = pluginOfSize(0);
    ZynGroup group(&info, 5);
    group.addMember(10, 0, "a");
    group.addMember(11, 0, "b");
    group.addMember(12, 0, "c");
    group.removeMember(11);
    EXPECT_EQ(slots(group), (std::vector<uint32_t>{10, 0, 12, 0, 0, 0, 0, 0}));

    takeLog();
    group.removeMember(99);  // not a member: nothing changes, nothing is told
    EXPECT_EQ(group.memberCount, 2);
    EXPECT_EQ(takeLog(), "");

    group.addMember(13, 4, "d");
    EXPECT_EQ(slots(group), (std::vector<uint32_t>{10, 13, 12, 0, 0, 0, 0, 0}));
    EXPECT_EQ(takeLog(), "enter 1;");
    EXPECT_EQ(group.getMember(1)->nick, "d");
    EXPECT_EQ(group.getMember(1)->face, 4);
    EXPECT_EQ(group.getMember(8), nullptr);
    EXPECT_EQ(group.getMember(-1), nullptr);
}

// getMember through the plug-in table returns 1 and fills uin, face and nick for a used slot. It
// returns 0 for an empty slot such as 1 and for an out-of-range one such as 8.
TEST_F(GroupTest, MembersAreReadableThroughThePluginInterface) {
    GroupPluginInfo info = pluginOfSize(0);
    ZynGroup group(&info, 5);
    group.addMember(10, 7, "first");
    TalvoGroupMember member = {};
    ASSERT_EQ(lastGroup->calls->getMember(lastGroup, 0, &member), 1);
    EXPECT_EQ(member.uin, 10u);
    EXPECT_EQ(member.face, 7);
    EXPECT_STREQ(member.nick, "first");
    EXPECT_EQ(lastGroup->calls->getMember(lastGroup, 1, &member), 0);
    EXPECT_EQ(lastGroup->calls->getMember(lastGroup, 8, &member), 0);
}

// A second lookup of a loaded name returns the same pointer. The empty name gives a description
// with no createSession and maxMembers 0. Missing names and names with ".." or a leading "/" give
// nullptr, as does the wrong_abi library.
TEST_F(GroupTest, PluginCacheKeepsWhatLoadedAndRetriesWhatFailed) {
    setGroupPluginFolder(TALVO_FIXTURE_DIR "/groups");
    GroupPluginInfo *pair = getGroupPluginInfo("pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->maxMembers, 2);
    EXPECT_NE(pair->createSession, nullptr);
    EXPECT_EQ(getGroupPluginInfo("pair"), pair);
    GroupPluginInfo *any = getGroupPluginInfo("any_size");
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->maxMembers, 0);

    GroupPluginInfo *none = getGroupPluginInfo("");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->createSession, nullptr);
    EXPECT_EQ(none->maxMembers, 0);

    for (const char *name : {"missing", "../plugins/echo_session", "..", "/tmp/x"}) {
        EXPECT_EQ(getGroupPluginInfo(name), nullptr) << name;
    }
    setGroupPluginFolder(TALVO_FIXTURE_DIR "/plugins");
    EXPECT_EQ(getGroupPluginInfo("wrong_abi"), nullptr);

    // A failed load is not cached: once the folder holds the library, the name loads.
    auto folder = std::filesystem::temp_directory_path() / ("groups_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    setGroupPluginFolder(folder.string());
    // The first lookup fails in the empty folder. Once pair.so is copied in as late.so, the same
    // name loads with pair's maxMembers of 2.
    EXPECT_EQ(getGroupPluginInfo("late"), nullptr);
    std::filesystem::copy_file(TALVO_FIXTURE_DIR "/groups/pair.so", folder / "late.so");
    GroupPluginInfo *late = getGroupPluginInfo("late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->maxMembers, 2);
    std::filesystem::remove_all(folder);
}

class LinkGroupTest : public GroupTest {
protected:
    void SetUp() override {
        GroupTest::SetUp();
        setGroupPluginFolder(TALVO_FIXTURE_DIR "/groups");
        link.myInfo.qid = QID(500);
        // A UdpSession is created if the link has none, so the commands that groups send land in
        // sendQueue, where queued counts them by command.
        if (!link.udpSession) link.udpSession = std::make_unique<UdpSession>(&link, random);
    }
    size_t queued(uint16_t cmd) const {
        size_t n = 0;
        for (const auto &packet : link.udpSession->sendQueue()) n += packet->cmd == cmd;
        return n;
    }
    std::string fixtureLog(const char *library) {
        std::string path = std::string(TALVO_FIXTURE_DIR "/groups/") + library + ".so";
        // RTLD_NOLOAD returns a handle only for a library the link already loaded; a missing
        // handle fails the expectation. Tests call this once to discard what earlier steps logged.
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr);
        if (!handle) return {};
        auto take = reinterpret_cast<void (*)(char *, size_t)>(dlsym(handle, "fixtureTakeLog"));
        char text[4096];
        take(text, sizeof text);
        return text;
    }

    // Fixed seed, so the UDP session behaves the same on every run.
    SeededRandom random{7};
    FakeLinkUi ui;
    ZynLink link{ui};
    std::vector<std::string> windowLog;
};

// Number 0 is refused. Number 40 cannot be joined twice, even with another plug-in. An unknown
// plug-in gives nullptr. A new group starts with an empty name, GROUP_MSG_PROMPT and the pair
// plug-in's icon. A group with the empty plug-in name has no icon and no session, but still counts
// members.
TEST_F(LinkGroupTest, CreateRefusesNumberZeroJoinedNumbersAndMissingPlugins) {
    EXPECT_EQ(link.createGroup("pair", 0), nullptr);
    ZynGroup *group = link.createGroup("pair", 40);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(link.createGroup("any_size", 40), nullptr);
    EXPECT_EQ(link.createGroup("missing", 41), nullptr);
    EXPECT_EQ(link.findGroup(40), group);
    EXPECT_EQ(link.findGroup(41), nullptr);
    EXPECT_EQ(group->name, "");
    EXPECT_EQ(group->msgOption, GROUP_MSG_PROMPT);
    ASSERT_NE(group->getIcon(), nullptr);
    EXPECT_STREQ(group->getIcon()->path, "group.png");

    ZynGroup *plain = link.createGroup("", 42);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getIcon(), nullptr);
    link.onMemberEntered(42, 7, 1, "x");
    EXPECT_EQ(plain->memberCount, 1);
    EXPECT_EQ(plain->session, nullptr);
}

TEST_F(LinkGroupTest, TwoMemberGroupIsReadyFedAndReleased) {
    ZynGroup *group = link.createGroup("pair", 60);
    ASSERT_NE(group, nullptr);
    // 500 is the link's own uin. With only one member the pair plug-in gets no session, so its log
    // stays empty.
    link.onMemberEntered(60, 500, 1, "me");
    link.onMemberEntered(61, 501, 2, "elsewhere");  // not joined: ignored
    EXPECT_EQ(fixtureLog("pair"), "");
    // The second member fills the pair, so the session is created and told of the entry at index
    // 1. The pair fixture logs the index, uin and nick.
    link.onMemberEntered(60, 501, 2, "peer");
    EXPECT_EQ(fixtureLog("pair"), "create;enter 1 501 peer;");
    EXPECT_EQ(group->getMyIndex(), 0);
    link.onMemberEntered(60, 502, 3, "third");
    EXPECT_EQ(group->memberCount, 2);

    link.onStartGroupReply(60);
    // A group command as the server sends it: header, group number, the plug-in's data.
    std::vector<uint8_t> datagram(UdpInPacket::kHeaderSize, 0);
    const uint8_t tail[] = {0, 0, 0, 60, 'm', 'o', 'v', 'e'};
    datagram.insert(datagram.end(), tail, tail + sizeof tail);
    UdpInPacket packet(datagram.data(), datagram.size());
    uint32_t groupId = 0;
    packet.readU32(groupId);
    link.onGroupCmd(groupId, packet);
    EXPECT_EQ(fixtureLog("pair"), "start;packet move;");

    // When the link's own member leaves, the session is told of the exit and then released.
    // getMyIndex becomes -1.
    link.onMemberExited(60, 500);
    EXPECT_EQ(fixtureLog("pair"), "exit 0 500 me;release;");
    EXPECT_EQ(group->session, nullptr);
    EXPECT_EQ(group->getMyIndex(), -1);
}

// The in-process plug-in is not reachable by name, so the group is added to link.groups directly.
// start, sendPacket and exitGroup each queue one command on the UDP session. getLink returns a
// struct whose program is this link.
TEST_F(LinkGroupTest, GroupCommandsGoThroughTheServerSession) {
    GroupPluginInfo info = pluginOfSize(0);
    auto *group = new ZynGroup(&info, 70);
    link.groups.push_back(group);
    group->addMember(500, 0, "me");
    lastGroup->calls->start(lastGroup);
    const unsigned char data[] = {1, 2, 3};
    lastGroup->calls->sendPacket(lastGroup, 9, data, sizeof data);
    EXPECT_EQ(queued(UDP_START_GROUP), 1u);
    ASSERT_EQ(queued(UDP_GROUP_CMD), 1u);
    EXPECT_EQ(lastGroup->calls->getLink(lastGroup)->program, &link);
    link.exitGroup(group);
    EXPECT_EQ(queued(UDP_EXIT_GROUP), 1u);
}

TEST_F(LinkGroupTest, LeavingClosesTheGroupsWindowsAndKeepsTheOthers) {
    ZynGroup *group = link.createGroup("any_size", 80);
    link.createGroup("any_size", 81);
    link.onMemberEntered(80, 500, 0, "me");
    fixtureLog("any_size");
    FakeGroupWindow chat(windowLog, "chat80", 80), other(windowLog, "chat81", 81),
        second(windowLog, "info80", 80);

    // Only the windows of group 80 close, in the order they were made; the window of 81 stays in
    // groupWindows. The session is released and the UI's last call is exitGroup.
    link.exitGroup(group);
    EXPECT_EQ(ui.calls.back(), "exitGroup");
    EXPECT_EQ(fixtureLog("any_size"), "release;");
    EXPECT_EQ(windowLog, (std::vector<std::string>{"chat80 closed", "info80 closed"}));
    ASSERT_EQ(link.groupWindows.size(), 1u);
    EXPECT_EQ(link.groupWindows.front(), &other);
    EXPECT_EQ(link.findGroup(80), nullptr);
    EXPECT_NE(link.findGroup(81), nullptr);
}

TEST_F(LinkGroupTest, ASessionMayLeaveItsGroupFromAnyOfItsCalls) {
    GroupPluginInfo info = pluginOfSize(2);
    // Group 90 is made fresh for each call name, because the previous one is gone by the end of
    // its round. The events after the exit target a group that no longer exists. Each round still
    // has to end with the group gone and release logged.
    for (const char *call : {"create", "enter", "exit", "start", "packet"}) {
        SCOPED_TRACE(call);
        auto *group = new ZynGroup(&info, 90);
        link.groups.push_back(group);
        exitFrom = call;
        link.onMemberEntered(90, 1, 0, "a");
        link.onMemberEntered(90, 2, 0, "b");
        link.onStartGroupReply(90);
        UdpInPacket packet(nullptr, 0);
        link.onGroupCmd(90, packet);
        link.onMemberExited(90, 1);
        EXPECT_EQ(link.findGroup(90), nullptr);
        EXPECT_NE(takeLog().find("release;"), std::string::npos);
    }
}

TEST_F(LinkGroupTest, QuitReleasesTheSessionAndLeaves) {
    ZynGroup *group = link.createGroup("any_size", 95);
    link.onMemberEntered(95, 500, 0, "me");
    fixtureLog("any_size");
    // quit does what the link's exit does: it releases the session, removes the group and queues
    // one UDP_EXIT_GROUP.
    group->quit();
    EXPECT_EQ(fixtureLog("any_size"), "release;");
    EXPECT_EQ(link.findGroup(95), nullptr);
    EXPECT_EQ(queued(UDP_EXIT_GROUP), 1u);
}

TEST_F(LinkGroupTest, ChatTextBecomesAMessageUnlessTheGroupIsBlocked) {
    ZynGroup *group = link.createGroup("", 100);
    // Text for group 101, which was never joined, is dropped, and so is text while the group is
    // set to GROUP_MSG_BLOCK.
    link.onRecvGroupMessage(101, 7, 1000, "not joined");
    group->msgOption = GROUP_MSG_BLOCK;
    link.onRecvGroupMessage(100, 7, 1000, "blocked");
    EXPECT_TRUE(ui.messages.empty());

    group->msgOption = GROUP_MSG_POPUP;
    // With GROUP_MSG_POPUP the text becomes an incoming MSG_TEXT message. It carries the group
    // number, the server's time and the sender's qid.
    link.onRecvGroupMessage(100, 7, 1234, "hello");
    ASSERT_EQ(ui.messages.size(), 1u);
    const ZynMsg &msg = *ui.messages[0];
    EXPECT_EQ(msg.groupId, 100u);
    EXPECT_EQ(msg.when, 1234u);
    EXPECT_EQ(msg.type, MSG_TEXT);
    EXPECT_EQ(msg.flags, MSG_FLAG_INCOMING);
    EXPECT_EQ(msg.qid, QID(7));
    EXPECT_EQ(msg.text, "hello");
}

TEST_F(GroupTest, LinkGoingWithAJoinedGroupLetsItsSessionSayGoodbyeThroughTheServer) {
    FakeLinkUi ui;
    auto link = std::make_unique<ZynLink>(ui);
    link->myInfo.qid = QID(500);
    GroupPluginInfo info = pluginOfSize(0);
    auto *group = new ZynGroup(&info, 110);
    link->groups.push_back(group);
    group->addMember(500, 0, "me");
    ASSERT_EQ(takeLog(), "create;enter 0;");
    goodbyeOnRelease = true;
    // Destroying the link releases the joined group's session, and the goodbye sent from inside
    // that release returns normally.
    link.reset();
    EXPECT_EQ(takeLog(), "release;goodbye;");
}

TEST_F(LinkGroupTest, UnloadingTheUserLeavesItsGroupsInItsOwnSession) {
    link.myInfo.status = STATUS_ONLINE;
    link.setGroupTypes({new GroupTypeInfo{"", "Chat"}});
    GroupPluginInfo info = pluginOfSize(0);
    auto *group = new ZynGroup(&info, 120);
    link.groups.push_back(group);
    group->addMember(500, 0, "me");
    FakeGroupWindow chat(windowLog, "chat120", 120);
    takeLog();
    goodbyeOnRelease = true;

    // Unloading releases the session, lets its goodbye go out and closes the group's window. No
    // group of the old user is left behind.
    link.unloadUser();
    EXPECT_EQ(takeLog(), "release;goodbye;");
    EXPECT_EQ(windowLog, (std::vector<std::string>{"chat120 closed"}));
    EXPECT_EQ(link.findGroup(120), nullptr);
    // The plug-in's last word went out before the logout, which left nothing waiting to
    // go out in the next user's session.
    EXPECT_TRUE(link.udpSession->sendQueue().empty());
    // The next user may join the same group; the catalogue of types is the server's.
    EXPECT_NE(link.createGroup("", 120), nullptr);
    EXPECT_NE(link.getGroupTypeInfo(0), nullptr);
}

TEST_F(LinkGroupTest, CatalogueIsReplacedWholeAndIndexedFromZero) {
    // Each call replaces the whole list. Indexes run from 0, and -1 or an index equal to the
    // list's size give nullptr.
    link.setGroupTypes({new GroupTypeInfo{"pair", "Pairs"}, new GroupTypeInfo{"", "Chat"}});
    ASSERT_NE(link.getGroupTypeInfo(1), nullptr);
    EXPECT_EQ(link.getGroupTypeInfo(1)->displayName, "Chat");
    EXPECT_EQ(link.getGroupTypeInfo(2), nullptr);
    EXPECT_EQ(link.getGroupTypeInfo(-1), nullptr);
    link.setGroupTypes({new GroupTypeInfo{"any_size", "Any"}});
    EXPECT_EQ(link.getGroupTypeInfo(0)->pluginName, "any_size");
    EXPECT_EQ(link.getGroupTypeInfo(1), nullptr);
}

}  // namespace

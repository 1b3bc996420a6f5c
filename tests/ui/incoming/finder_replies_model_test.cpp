/*
 * Checks how FinderReplies passes server answers about searches, added friends and groups to the
 * window that waits for them, and what else it does to the link and the contact list. Each test
 * builds windows whose close() unregisters them, lets them record what reached them as strings,
 * and then calls FinderReplies directly. The fixture's answered field is the reply number that
 * answeredSeq() reports to the model. The fixture's calls vector records the info requests and
 * contact additions the model asks for. The group tests also read the link's groups and the UDP
 * send queue, to see whether a group was kept or left.
 */
#include "ui/incoming/finder_replies_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/udp_protocol.h"
#include "core/udp_session.h"
#include "tests/ui/incoming/incoming_fixture.h"
#include "ui/app/waiting_windows.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The find/add wizard waiting for seq, recording what reached it.
class SearchWizard : public ZynWindow, public SearchWindowReplies {
public:
    // seq is the request this wizard waits on; a search reply reaches it only when answeredSeq()
    // equals it, as the first test shows with 40 against 41.
    explicit SearchWizard(uint32_t waitsFor) : ZynWindow(WINDOW_SEARCH, nullptr) { seq = waitsFor; }
    void close() override { unregister(); }
    // Only the number of results is kept, so tests compare lines such as "results 1".
    void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) override {
        heard.push_back("results " + std::to_string(results.size()));
    }
    void onServerListReply(const std::vector<ServerInfo> &servers) override {
        heard.push_back("servers " + std::to_string(servers.size()));
    }
    // Records both the QID and the result code, so a test can tell which add the reply belonged
    // to.
    void onAddFriendReply(const QID &qid, uint8_t result) override {
        heard.push_back("added " + qid.toString() + " " + std::to_string(result));
    }
    std::vector<std::string> heard;
};

// One class covers the system message window and the add-friend window, with the type picked per
// case; unlike the search wizard, it hears only the result code.
class AddingWindow : public ZynWindow, public AddFriendReplies {
public:
    AddingWindow(int type, uint32_t waitsFor) : ZynWindow(type, nullptr) { seq = waitsFor; }
    void close() override { unregister(); }
    void OnAddFriendReply(uint8_t result) override { heard.push_back(result); }
    std::vector<int> heard;
};

// Sets no seq, and the group tests never change answered from 0.
class GroupSearchWizard : public ZynWindow, public GroupSearchReplies {
public:
    GroupSearchWizard() : ZynWindow(WINDOW_GROUP_SEARCH, nullptr) {}
    void close() override { unregister(); }
    void OnGroupList(std::vector<std::unique_ptr<GroupInfo>> &&groups) override {
        heard.push_back("list " + std::to_string(groups.size()));
    }
    void OnGroupInfo(std::unique_ptr<GroupInfo> &&group) override {
        heard.push_back("info " + group->name);
    }
    void OnEnterReply(uint32_t groupId, uint16_t error) override {
        heard.push_back("entered " + std::to_string(groupId) + " " + std::to_string(error));
    }
    // A zero id means nothing was chosen, and the enter test expects no group to be made then.
    const GroupInfo *chosenGroup() const override { return chosen.id ? &chosen : nullptr; }
    GroupInfo chosen;
    std::vector<std::string> heard;
};

class GroupCreateWizard : public ZynWindow, public GroupCreateReplies {
public:
    GroupCreateWizard() : ZynWindow(WINDOW_GROUP_CREATE, nullptr) {}
    void close() override { unregister(); }
    void OnCreateReply(uint32_t groupId) override { heard.push_back(groupId); }
    std::string chosenPluginName() const override { return ""; }
    std::string groupName() const override { return "\xC1\xC4\xCC\xEC"; }  // 聊天
    std::vector<uint32_t> heard;
};

class FinderRepliesTest : public IncomingFixture {
protected:
    // The user's face is set so the created group's first member can be checked against it.
    FinderRepliesTest() {
        link.myInfo.face = 12;
        // The link gets a catalogue of one default-built group type; the enter test treats a
        // chosen type of 0 as known and type 5 as absent.
        auto *plain = new GroupTypeInfo;
        link.setGroupTypes({plain});
    }
    // The link's group ids in link order, so a test can see which groups were made and that none
    // was made twice.
    std::vector<uint32_t> groupIds() const {
        std::vector<uint32_t> ids;
        for (ZynGroup *group : link.groups) ids.push_back(group->id);
        return ids;
    }
    // Built after the fixture's link and list, with the fixture itself as the actions that record
    // calls and supply answeredSeq().
    FinderReplies finders{link, list, *this};
};

TEST_F(FinderRepliesTest, SearchRepliesReachOnlyTheWizardThatWaits) {
    SearchWizard wizard(41);
    answered = 40;
    // Answers request 40, which no window waits for, so it is dropped and the wizard hears two
    // lines rather than three.
    finders.onSearchResult({});
    answered = 41;
    std::vector<std::unique_ptr<SearchResult>> results;
    results.push_back(std::make_unique<SearchResult>());
    finders.onSearchResult(std::move(results));
    finders.onServerListReply({ServerInfo{}, ServerInfo{}});
    EXPECT_THAT(wizard.heard, ElementsAre("results 1", "servers 2"));
}

// One row per add-friend reply: which kind of window waits for request 70, the result code, and
// whether the friend should end up added.
struct AddReplyCase {
    const char *name;
    int waitingType;  // -1: no window waits
    uint8_t result;
    bool added;
};

TEST_F(FinderRepliesTest, AddFriendRepliesGoToTheWaitingWindowAndAddOnlyThen) {
    const AddReplyCase cases[] = {
        {"wizard, added", WINDOW_SEARCH, 0, true},
        {"wizard, needs authorisation", WINDOW_SEARCH, 1, false},
        {"system message window, added", WINDOW_SYS_MSG, 0, true},
        {"add-friend window, refused", WINDOW_ADD_FRIEND, 2, false},
        {"add-friend window, added", WINDOW_ADD_FRIEND, 0, true},
        {"nobody waits", -1, 0, false},
    };
    uint32_t uin = 20000;
    for (const AddReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes a fresh QID from 20001 upward, so a contact added in one case cannot
        // meet the next.
        const QID qid(++uin);
        answered = 70;
        std::unique_ptr<SearchWizard> wizard;
        std::unique_ptr<AddingWindow> adding;
        if (c.waitingType == WINDOW_SEARCH) wizard = std::make_unique<SearchWizard>(70);
        if (c.waitingType == WINDOW_SYS_MSG || c.waitingType == WINDOW_ADD_FRIEND)
            adding = std::make_unique<AddingWindow>(c.waitingType, 70);
        // A window of the other kind that waits for something else hears nothing.
        AddingWindow other(WINDOW_SYS_MSG, 71);
        // Cleared after the windows are built, so calls holds only what onAddFriendReply asked
        // for.
        calls.clear();

        finders.onAddFriendReply(qid, c.result);
        if (wizard) {
            EXPECT_THAT(wizard->heard,
                        ElementsAre("added " + qid.toString() + " " + std::to_string(c.result)));
        }
        if (adding) {
            EXPECT_THAT(adding->heard, ElementsAre(c.result));
        }
        EXPECT_THAT(other.heard, IsEmpty());
        // Only result 0 with a waiting window adds: the model first asks for the user's info and
        // then adds the contact to folder 0, in that order. Results 1 and 2, and a reply that no
        // window waits for, ask for nothing.
        if (c.added) {
            EXPECT_THAT(calls,
                        ElementsAre("info " + qid.toString(), "add " + qid.toString() + " 0"));
        } else {
            EXPECT_THAT(calls, IsEmpty());
        }
    }
}

// Request 0 counts as no request at all: even a wizard whose seq is also 0 hears nothing, and
// nobody is added.
TEST_F(FinderRepliesTest, AReplyAnsweringNothingFindsNoWindow) {
    SearchWizard idle(0);
    answered = 0;
    finders.onAddFriendReply(QID(20001), 0);
    EXPECT_THAT(idle.heard, IsEmpty());
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(FinderRepliesTest, ACreatedGroupHasItsNameAndTheUserAsFirstMemberAndShows) {
    // With no create wizard open, the new group is not shown in the list.
    finders.onCreateGroupReply(90);
    EXPECT_THAT(groupIds(), IsEmpty());

    GroupCreateWizard wizard;
    // Id 0 reaches the wizard but makes no group. The repeated 90 reaches the wizard again, yet
    // groupIds still holds 90 only once.
    finders.onCreateGroupReply(0);
    finders.onCreateGroupReply(90);
    finders.onCreateGroupReply(90);
    EXPECT_THAT(wizard.heard, ElementsAre(0u, 90u, 90u));
    ASSERT_THAT(groupIds(), ElementsAre(90u));
    ZynGroup *group = link.findGroup(90);
    EXPECT_EQ(group->name, "\xC1\xC4\xCC\xEC");
    ASSERT_NE(group->members[0], nullptr);
    // The first member is the user: 10001 and "me" come from IncomingFixture's myInfo, and face 12
    // comes from this fixture's constructor.
    EXPECT_EQ(group->members[0]->uin, 10001u);
    EXPECT_EQ(group->members[0]->face, 12);
    EXPECT_EQ(group->members[0]->nick, "me");
    // The created group sits in the groups folder, as its only item.
    EXPECT_EQ(list.findGroupItem(90).folder, list.groupsFolder());
    EXPECT_EQ(list.getItemCount(list.groupsFolder()), 1);
}

TEST_F(FinderRepliesTest, AnEnteredGroupIsMadeFromTheChosenOneWhenItsTypeIsKnown) {
    // Before any search wizard exists, this reply makes nothing.
    finders.onEnterGroupReply(91, 0);
    GroupSearchWizard wizard;
    finders.onEnterGroupReply(91, 0);  // nothing chosen
    wizard.chosen = GroupInfo{91, "chosen", 0, 3};
    // A chosen group with error 2 is still not made.
    finders.onEnterGroupReply(91, 2);
    wizard.chosen.type = 5;  // not in the catalogue
    finders.onEnterGroupReply(91, 0);
    EXPECT_THAT(groupIds(), IsEmpty());

    wizard.chosen.type = 0;
    finders.onEnterGroupReply(91, 0);
    EXPECT_THAT(wizard.heard,
                ElementsAre("entered 91 0", "entered 91 2", "entered 91 0", "entered 91 0"));
    ASSERT_THAT(groupIds(), ElementsAre(91u));
    EXPECT_EQ(link.findGroup(91)->name, "chosen");
    // An entered group has no first member filled in, unlike a created one.
    EXPECT_EQ(link.findGroup(91)->members[0], nullptr);
    EXPECT_TRUE(list.findGroupItem(91).found());

    // The list and search replies reach the same wizard after its four enter replies, which is why
    // the checks look at indexes 4 and 5.
    finders.onGroupListReply({});
    auto info = std::make_unique<GroupInfo>();
    info->name = "found";
    finders.onSearchGroupReply(std::move(info));
    EXPECT_EQ(wizard.heard[4], "list 0");
    EXPECT_EQ(wizard.heard[5], "info found");
}

// The server counts the user in a group that the client could not show: the client
// leaves it at once, and never a group it did show.
TEST_F(FinderRepliesTest, AGroupMadeOrEnteredWithoutAWizardIsLeftAtOnce) {
    // Counts the UDP_EXIT_GROUP packets in the user's send queue; the expected counts 1, 1, 2, 3,
    // 3 add up over the whole test.
    auto exits = [this] {
        int count = 0;
        for (const auto &packet : link.udpSession->sendQueue())
            count += packet->cmd == UDP_EXIT_GROUP;
        return count;
    };
    finders.onCreateGroupReply(70);  // the create wizard was closed
    EXPECT_EQ(exits(), 1);
    finders.onCreateGroupReply(0);     // nothing made
    finders.onEnterGroupReply(72, 4);  // not entered
    EXPECT_EQ(exits(), 1);
    finders.onEnterGroupReply(71, 0);  // the search wizard was closed
    EXPECT_EQ(exits(), 2);
    {
        GroupSearchWizard wizard;
        // Type 5 is not in the catalogue, so the group cannot be shown and is left, which makes
        // the third exit.
        wizard.chosen = GroupInfo{73, "unknown type", 5, 1};
        finders.onEnterGroupReply(73, 0);
    }
    EXPECT_EQ(exits(), 3);
    {
        GroupCreateWizard wizard;
        finders.onCreateGroupReply(74);
        finders.onCreateGroupReply(74);  // a second answer of the shown group
    }
    // Group 74 was shown, so neither answer for it sends an exit, and it is kept once.
    EXPECT_EQ(exits(), 3);
    EXPECT_THAT(groupIds(), ElementsAre(74u));
}

}  // namespace

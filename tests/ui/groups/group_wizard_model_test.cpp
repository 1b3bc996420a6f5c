/*
 * Checks the pure rules behind the group wizards: what a finish page shows for each start, reply
 * and time-out, which page a search by number skips to, and which replies the result table takes.
 * Each FinishDisplay is compared whole, as a text id, whether a number is shown and which one, the
 * button set, and a last flag that these cases set only together with GROUP_BUTTONS_WAIT.
 * GroupResults takes a reply only between startRequest and the first answer to it.
 */
#include "ui/groups/group_wizard_model.h"

#include <gtest/gtest.h>

namespace {

// Codes 1 to 5 each get their own text with Back only. Code 0 and every code from 6 up show the
// group number, but only code 0 gets Finish. Code 6 and 0xFFFF share text 558, so unknown codes
// fall into that case.
TEST(GroupWizardModel, EnterCodesShowTheirTextAndLetOnlyAnEnteredGroupFinish) {
    const struct {
        uint16_t code;
        FinishDisplay shown;
    } cases[] = {
        {0, {555, true, 4000000000u, GROUP_BUTTONS_BACK_FINISH, false}},
        {1, {560, false, 0, GROUP_BUTTONS_BACK_ONLY, false}},
        {2, {561, false, 0, GROUP_BUTTONS_BACK_ONLY, false}},
        {3, {562, false, 0, GROUP_BUTTONS_BACK_ONLY, false}},
        {4, {117, false, 0, GROUP_BUTTONS_BACK_ONLY, false}},
        {5, {566, false, 0, GROUP_BUTTONS_BACK_ONLY, false}},
        {6, {558, true, 4000000000u, GROUP_BUTTONS_BACK_ONLY, false}},
        {0xFFFF, {558, true, 4000000000u, GROUP_BUTTONS_BACK_ONLY, false}},
    };
    // Each failure names its code, so a wrong row of the table is found at once.
    for (const auto &c : cases) EXPECT_EQ(enterReplied(4000000000u, c.code), c.shown) << c.code;
}

// With the plug-in present, a start waits with no buttons. Without it, every start shows text 565
// with Back only. A create reply of 0 is a failure; any other value is the new number, shown with
// Finish alone.
TEST(GroupWizardModel, FinishPagesWaitOnlyWhenThePlugInIsThere) {
    EXPECT_EQ(createStarting(true), (FinishDisplay{564, false, 0, GROUP_BUTTONS_WAIT, true}));
    EXPECT_EQ(createStarting(false),
              (FinishDisplay{565, false, 0, GROUP_BUTTONS_BACK_ONLY, false}));
    EXPECT_EQ(enterStarting(true), (FinishDisplay{563, false, 0, GROUP_BUTTONS_WAIT, true}));
    EXPECT_EQ(enterStarting(false), (FinishDisplay{565, false, 0, GROUP_BUTTONS_BACK_ONLY, false}));
    EXPECT_EQ(createReplied(0), (FinishDisplay{549, false, 0, GROUP_BUTTONS_BACK_ONLY, false}));
    EXPECT_EQ(createReplied(10005), (FinishDisplay{548, true, 10005, GROUP_BUTTONS_FINISH, false}));
    EXPECT_EQ(finishTimedOut(), (FinishDisplay{150, false, 0, GROUP_BUTTONS_BACK_ONLY, false}));
}

// 0 means no skip, so the wizard takes its usual next or previous page.
TEST(GroupWizardModel, ASearchByNumberSkipsTheTypePageBothWays) {
    EXPECT_EQ(searchModeNext(true), GROUP_PAGE_SEARCH_RESULT);
    EXPECT_EQ(searchResultBack(true), GROUP_PAGE_SEARCH_MODE);
    EXPECT_EQ(searchModeNext(false), 0);
    EXPECT_EQ(searchResultBack(false), 0);
}

// Leaves the other fields of GroupInfo as the default construction sets them.
std::unique_ptr<GroupInfo> group(uint32_t id, const char *name, uint16_t members) {
    auto info = std::make_unique<GroupInfo>();
    info->id = id;
    info->name = name;
    info->numMembers = members;
    return info;
}

// A list that comes before any startRequest is refused and adds no rows.
TEST(GroupWizardModel, ResultsTakeOnlyTheReplyTheyWaitFor) {
    GroupResults results;
    std::vector<std::unique_ptr<GroupInfo>> early;
    early.push_back(group(1, "early", 1));
    EXPECT_FALSE(results.onGroupList(std::move(early), 0));
    EXPECT_EQ(results.size(), 0u);

    results.startRequest();
    std::vector<std::unique_ptr<GroupInfo>> list;
    list.push_back(group(4294967295u, "big", 8));
    list.push_back(group(12, "\xC1\xC4\xCC\xEC", 0));
    // The accepted list keeps its order, the type passed in is stored on every row, and cells come
    // back as text. Rows -1 and 2 lie outside the two rows and give nullptr.
    ASSERT_TRUE(results.onGroupList(std::move(list), 3));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results.cell(0, 0), "4294967295");
    EXPECT_EQ(results.cell(0, 1), "big");
    EXPECT_EQ(results.cell(0, 2), "8");
    EXPECT_EQ(results.row(1)->type, 3);
    EXPECT_EQ(results.row(-1), nullptr);
    EXPECT_EQ(results.row(2), nullptr);

    // A second reply (the first one twice) adds nothing.
    std::vector<std::unique_ptr<GroupInfo>> again;
    again.push_back(group(13, "again", 1));
    // Once a reply was taken, the request is over, so a duplicate is refused.
    EXPECT_FALSE(results.onGroupList(std::move(again), 3));
    EXPECT_EQ(results.size(), 2u);

    // A refresh empties the rows; a search finding nothing leaves them empty.
    results.startRequest();
    EXPECT_EQ(results.size(), 0u);
    EXPECT_TRUE(results.onGroupInfo(nullptr));
    EXPECT_EQ(results.size(), 0u);
    results.startRequest();
    EXPECT_TRUE(results.onGroupInfo(group(0, "", 0)));  // the server's "no such group"
    EXPECT_EQ(results.size(), 0u);
    results.startRequest();
    // A time-out also ends the request: it is accepted once, after which a late info and a second
    // time-out are refused.
    EXPECT_TRUE(results.onNoReply());
    EXPECT_FALSE(results.onGroupInfo(group(9, "late", 2)));
    EXPECT_FALSE(results.onNoReply());
}

}  // namespace

/*
 * Exercises ZynetModel without any window. A FakeBarView stands in for the control, FakeTimers
 * hands out timers that the tests fire by hand, and a RecordingBarListener collects the model's
 * events as strings. The fixture owns every contact and resolves QIDs for the model through
 * findLinkContact, the hook load() uses to turn stored members back into contacts. Tests cover
 * sort order and re-sorting, lookups, online-only filtering, the flash and jump animations, rename
 * limits, and saving and loading the layout record, including oversized, truncated and malformed
 * records.
 */
#include "ui/widgets/zynet_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <list>

#include "core/group.h"
#include "core/records.h"
#include "tests/ui/widgets/out_bar_fakes.h"
#include "ui/widgets/profile_fields_model.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ZynetModelTest : public ::testing::Test {
protected:
    // model is declared last, so timers, view, listener and contacts already exist when it is
    // built, and it is destroyed before any of them.
    ZynetModelTest() : model(timers.factory()) {
        model.setView(&view);
        model.listener = &listener;
        // A linear search of the fixture's contacts by QID; nullptr when none matches, and load()
        // skips such a member.
        model.findLinkContact = [this](const QID &qid) -> ZynContact * {
            for (auto &c : contacts) {
                if (c->qid == qid) return c.get();
            }
            return nullptr;
        };
        // Five folders, indices 0 to 4, in the order kindOfFolder expects.
        for (const char *name : {"friends", "web", "groups", "strangers", "blacklist"}) {
            model.addFolder(name);
        }
    }
    // Creates and keeps a contact without putting it into any folder.
    ZynContact *contact(uint32_t uin, const std::string &nick, uint32_t status,
                        const std::string &domain = {}) {
        auto c = std::make_unique<ZynContact>();
        c->qid = QID(uin, domain);
        c->nick = nick;
        c->status = status;
        contacts.push_back(std::move(c));
        return contacts.back().get();
    }
    ZynContact *add(int folder, uint32_t uin, const std::string &nick, uint32_t status) {
        ZynContact *c = contact(uin, nick, status);
        model.insertContact(folder, c);
        return c;
    }
    // The item texts of a folder in display order.
    std::vector<std::string> labels(int folder) {
        std::vector<std::string> out;
        for (int i = 0; i < model.getItemCount(folder); ++i) {
            out.push_back(model.getItem(folder, i)->text);
        }
        return out;
    }
    // Timers are indexed by the order the model created them: the third is the flash timer, the
    // fourth the jump timer.
    FakeTimer &flashTimer() { return *timers.made.at(2); }
    FakeTimer &jumpTimer() { return *timers.made.at(3); }
    // The centre of an item's icon, a point that hits that item.
    std::pair<int, int> itemPoint(int index) {
        PixelRect r = model.getIconRect(index);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    std::list<std::unique_ptr<ZynContact>> contacts;
    FakeTimers timers;
    FakeBarView view;
    RecordingBarListener listener;
    ZynetModel model;
};

TEST_F(ZynetModelTest, KindsOfFolders) {
    // Folders 0 and 2 hold friends, 1 web visitors, 3 strangers and 4 the blacklist; any other
    // index, including 5 and -1, is other.
    const std::pair<int, uint32_t> kinds[] = {
        {0, CONTACT_FRIEND},    {1, CONTACT_WEB},   {2, CONTACT_FRIEND}, {3, CONTACT_STRANGER},
        {4, CONTACT_BLACKLIST}, {5, CONTACT_OTHER}, {-1, CONTACT_OTHER}};
    for (auto [index, kind] : kinds) EXPECT_EQ(ZynetModel::kindOfFolder(index), kind) << index;
}

TEST_F(ZynetModelTest, OnlineThenAwayThenOfflineEachByNickname) {
    add(0, 1, "zoe", STATUS_OFFLINE);
    add(0, 2, "Mike", STATUS_AWAY);
    add(0, 3, "bob", STATUS_ONLINE);
    add(0, 4, "Amy", STATUS_OFFLINE);
    add(0, 5, "al", STATUS_AWAY);
    add(0, 6, "Carl", STATUS_ONLINE);
    add(0, 7, "BOB", STATUS_ONLINE);  // equal but for case: the newer goes first
    // Online first, then away, then offline; within each group nicknames compare without case, so
    // al comes before Mike and Amy before zoe.
    EXPECT_THAT(labels(0), ElementsAre("BOB", "bob", "Carl", "al", "Mike", "Amy", "zoe"));
}

TEST_F(ZynetModelTest, StatusChangesMoveTheItem) {
    ZynContact *amy = add(0, 1, "amy", STATUS_ONLINE);
    ZynContact *ben = add(0, 2, "ben", STATUS_ONLINE);
    add(0, 3, "cat", STATUS_OFFLINE);
    struct Step {
        ZynContact *who;
        uint32_t status;
        std::vector<std::string> order;
    };
    // Traced from amy, ben, cat: away amy falls behind ben; offline amy still sorts before offline
    // cat; with ben offline too, all three sort by name; then whoever is online leads, and two
    // away contacts sort by name.
    const Step steps[] = {
        {amy, STATUS_AWAY, {"ben", "amy", "cat"}},    {amy, STATUS_OFFLINE, {"ben", "amy", "cat"}},
        {ben, STATUS_OFFLINE, {"amy", "ben", "cat"}}, {amy, STATUS_ONLINE, {"amy", "ben", "cat"}},
        {ben, STATUS_AWAY, {"amy", "ben", "cat"}},    {amy, STATUS_AWAY, {"amy", "ben", "cat"}},
        {ben, STATUS_ONLINE, {"ben", "amy", "cat"}},
    };
    for (const Step &s : steps) {
        s.who->status = s.status;
        model.updateContact(s.who->qid, true);
        EXPECT_EQ(labels(0), s.order) << s.who->nick << " -> " << s.status;
    }
    // Without re-sorting only the label changes.
    ben->nick = "zed";
    ben->status = STATUS_OFFLINE;
    // false refreshes the label only, so zed stays first even though now offline.
    model.updateContact(ben->qid, false);
    EXPECT_THAT(labels(0), ElementsAre("zed", "amy", "cat"));
}

TEST_F(ZynetModelTest, FaceIconFollowsTheStatus) {
    static const int icons[3] = {0, 0, 0};
    // The icon pointers serve only as identities and are never dereferenced.
    model.faceIcon = [](int, int status) {
        return reinterpret_cast<const wxIcon *>(&icons[status]);
    };
    ZynContact *c = add(0, 1, "amy", STATUS_AWAY);
    EXPECT_EQ(model.getItem(0, 0)->icon, reinterpret_cast<const wxIcon *>(&icons[2]));
    c->status = STATUS_INVISIBLE;
    model.updateContact(c->qid, false);
    // An invisible contact gets no icon.
    EXPECT_EQ(model.getItem(0, 0)->icon, nullptr);
}

TEST_F(ZynetModelTest, ResortBetweenPressAndReleaseNeverClicksAnotherContact) {
    ZynContact *amy = add(0, 1, "amy", STATUS_ONLINE);
    add(0, 2, "ben", STATUS_ONLINE);
    auto [x, y] = itemPoint(0);
    // amy is pressed, then re-sorted below ben; the release over the same point now hits ben, so
    // no click starts and the click timer stays idle.
    model.leftDown(x, y);
    amy->status = STATUS_OFFLINE;  // amy moves below ben
    model.updateContact(amy->qid, true);
    model.leftUp(x, y);
    EXPECT_FALSE(timers.click().isRunning());

    // Clicked first, re-sorted during the wait: the double click still means amy.
    model.leftDown(x, y);
    model.leftUp(x, y);  // ben now
    ZynContact *ben = model.getContact(0, 0);
    ben->status = STATUS_OFFLINE;
    model.updateContact(ben->qid, true);  // ben moves below amy
    model.doubleClick(x, y);
    EXPECT_THAT(listener.take(), ElementsAre("double 1"));
}

TEST_F(ZynetModelTest, DragAfterAResortReportsTheDraggedContact) {
    ZynContact *amy = add(0, 1, "amy", STATUS_ONLINE);
    add(0, 2, "ben", STATUS_ONLINE);
    add(0, 3, "cat", STATUS_ONLINE);
    auto [x, y] = itemPoint(0);
    // amy is pressed at index 0, then going offline moves her to index 2 behind ben and cat; the
    // release on the strangers header reports that index and the target folder, 2 and 3.
    model.leftDown(x, y);
    amy->status = STATUS_OFFLINE;
    model.updateContact(amy->qid, true);
    PixelRect strangers = model.getFolderRect(3);
    model.leftUp(20, strangers.top + 5);
    EXPECT_THAT(listener.take(), ElementsAre("dragged 2 3"));
    // The model only reports the drag; amy stays in folder 0.
    EXPECT_EQ(model.getContact(0, 2), amy);
}

TEST_F(ZynetModelTest, OnlineOnlyHidesTheOfflineTail) {
    add(0, 1, "amy", STATUS_OFFLINE);
    add(0, 2, "ben", STATUS_OFFLINE);
    ZynGroup group(nullptr, 77);
    group.name = "chat";
    model.addGroupItem(&group);
    // With online-only on, both offline contacts are hidden and the open folder counts as empty:
    // no scrolling and no last visible item, -1.
    model.setOnlineOnly(true);
    EXPECT_EQ(model.getItemCount(), 0);
    EXPECT_FALSE(model.canScroll(SCROLL_DOWN));
    EXPECT_EQ(model.getLastVisibleItem(), -1);
    add(0, 3, "cat", STATUS_AWAY);
    EXPECT_EQ(model.getItemCount(), 1);
    model.setSelFolder(2);
    EXPECT_EQ(model.getItemCount(), 1);  // groups always show
    EXPECT_EQ(model.getGroup(0), &group);
    model.setOnlineOnly(false);
    model.setSelFolder(0);
    EXPECT_EQ(model.getItemCount(), 3);
    // Removing the group by its number empties folder 2.
    model.removeGroupItem(77);
    EXPECT_EQ(model.getItemCount(2), 0);
}

TEST_F(ZynetModelTest, LookUpsAndRemovals) {
    add(0, 1, "amy", STATUS_ONLINE);
    ZynContact *ben = contact(2, "ben", STATUS_ONLINE, "Example.ORG");
    model.insertContact(3, ben);
    model.insertContact(9, ben);  // no such folder: nothing
    // The domain matches without regard to case.
    ItemPlace place = model.findContactItem(QID(2, "example.org"));
    EXPECT_EQ(place.folder, 3);
    EXPECT_EQ(place.index, 0);
    // A QID without the domain does not match one that has it.
    EXPECT_FALSE(model.findContactItem(QID(2)).found());
    EXPECT_EQ(model.getContact(3, 0), ben);
    // The group folder holds no contacts.
    EXPECT_EQ(model.getContact(2, 0), nullptr);
    model.removeContactItem(QID(2, "EXAMPLE.org"));
    EXPECT_EQ(model.getItemCount(3), 0);
    model.removeContactItem(QID(99));  // nothing
    EXPECT_EQ(model.getItemCount(0), 1);
}

TEST_F(ZynetModelTest, FlashShowsTwentyFiveColoursThenTheNormalOne) {
    ZynContact *amy = add(0, 1, "amy", STATUS_ONLINE);
    model.startFlash(amy->qid);
    model.startFlash(QID(55));  // no item: no entry
    EXPECT_EQ(model.flashList().size(), 1u);
    EXPECT_EQ(flashTimer().interval(), ZynetModel::kFlashPeriodMs);
    const OutBarItem *item = model.getItem(0, 0);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 25; ++i) {
        flashTimer().fire();
        // value_or(1) marks a beat without a colour, so a missing colour would show up in seen.
        seen.push_back(model.flashColour(item).value_or(1));
    }
    EXPECT_THAT(std::vector<uint32_t>(seen.begin(), seen.begin() + 5),
                ElementsAre(0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x00FFFFu, 0x0000FFu));
    EXPECT_EQ(seen.back(), 0x0000FFu);  // red last
    // After the 25th colour the timer still runs; the next fire ends the flash and stops it.
    EXPECT_TRUE(flashTimer().isRunning());
    flashTimer().fire();
    EXPECT_FALSE(model.flashColour(item).has_value());
    EXPECT_FALSE(flashTimer().isRunning());
}

TEST_F(ZynetModelTest, FlashInAClosedFolderWaitsUntilItIsOpened) {
    ZynContact *amy = add(3, 1, "amy", STATUS_ONLINE);
    model.startFlash(amy->qid);
    model.startFlash(amy->qid);  // twice in a row: two entries
    EXPECT_EQ(model.flashList().size(), 2u);
    // Entries for a contact in a closed folder do not advance: 40 fires leave both and keep the
    // timer running.
    for (int i = 0; i < 40; ++i) flashTimer().fire();
    EXPECT_TRUE(flashTimer().isRunning());
    EXPECT_EQ(model.flashList().size(), 2u);
    model.setSelFolder(3);
    // Once the folder is open, a single fire clears both entries and stops the timer.
    flashTimer().fire();
    EXPECT_THAT(model.flashList(), IsEmpty());
    EXPECT_FALSE(flashTimer().isRunning());
}

TEST_F(ZynetModelTest, FlashOfARemovedContactEnds) {
    ZynContact *amy = add(0, 1, "amy", STATUS_ONLINE);
    model.startFlash(amy->qid);
    flashTimer().fire();
    model.removeContactItem(amy->qid);
    // The next fire drops the entry whose contact is gone.
    flashTimer().fire();
    EXPECT_THAT(model.flashList(), IsEmpty());
}

TEST_F(ZynetModelTest, JumpMovesTheIconAndMarksTheHeader) {
    ZynContact *amy = add(0, 1, "amy", STATUS_ONLINE);
    // Each start adds an entry, even for the same contact; an unknown QID adds none.
    model.jumpContact(amy->qid, true);
    model.jumpContact(amy->qid, true);
    model.jumpContact(QID(99), true);
    EXPECT_EQ(model.jumpList().size(), 2u);
    EXPECT_EQ(jumpTimer().interval(), ZynetModel::kJumpPeriodMs);
    const OutBarItem *item = model.getItem(0, 0);
    // Stopping removes every entry of that contact, stops the timer and repaints the whole 200 by
    // 400 view.
    model.jumpContact(amy->qid, false);
    EXPECT_THAT(model.jumpList(), IsEmpty());
    EXPECT_FALSE(jumpTimer().isRunning());
    EXPECT_EQ(view.invalidated.back(), (PixelRect{0, 0, 200, 400}));

    model.jumpContact(amy->qid, true);
    struct Tick {
        int dx, dy;
        bool onHeader;
    };
    // Odd beats shift the icon by (3, 3), then (-3, 3), and show it on the folder header; even
    // beats put it back and clear the header.
    const Tick ticks[] = {{3, 3, true}, {0, 0, false}, {-3, 3, true}, {0, 0, false}, {3, 3, true}};
    for (const Tick &t : ticks) {
        jumpTimer().fire();
        IconShift shift = model.jumpShift(item);
        EXPECT_EQ(shift.dx, t.dx);
        EXPECT_EQ(shift.dy, t.dy);
        EXPECT_EQ(model.headerIcon(0) == item, t.onHeader);
    }
    model.jumpContact(amy->qid, false);
    EXPECT_EQ(model.headerIcon(0), nullptr);
    EXPECT_EQ(model.jumpShift(item).dx, 0);
}

TEST_F(ZynetModelTest, GroupsJumpByNumber) {
    ZynGroup group(nullptr, 7);
    model.addGroupItem(&group);
    // Groups are found by their number: 8 matches no group and adds nothing.
    model.jumpGroup(7, true);
    model.jumpGroup(8, true);
    EXPECT_EQ(model.jumpList().size(), 1u);
    jumpTimer().fire();
    // The group's icon shows on the header of folder 2.
    EXPECT_EQ(model.headerIcon(2), model.getItem(2, 0));
    model.removeGroupItem(7);
    EXPECT_EQ(model.headerIcon(2), nullptr);
    jumpTimer().fire();  // the entry without an item stays
    EXPECT_EQ(model.jumpList().size(), 1u);
    // Only stopping the jump by number removes the entry and stops the timer.
    model.jumpGroup(7, false);
    EXPECT_FALSE(jumpTimer().isRunning());
}

// A rename keeps to what the record of the renamed thing holds, however it was typed.
TEST_F(ZynetModelTest, RenamesKeepToWhatTheirRecordsHold) {
    add(0, 1, "amy", STATUS_ONLINE);
    // Editing folder 3 limits the editor to kFolderNameBytes, and a longer text is cut to that
    // many bytes.
    model.editObject(HT_FOLDER, 3);
    EXPECT_EQ(view.editorLimit, ZynetModel::kFolderNameBytes);
    model.endEdit(std::string(ZynetModel::kFolderNameBytes + 1, 'f'));
    std::string name;
    model.getFolderName(3, name);
    EXPECT_EQ(name, std::string(ZynetModel::kFolderNameBytes, 'f'));

    const size_t nick = profileTextLimit(IDC_PROFILE_NICK);
    // Editing item 0 uses the nick field's limit from the profile.
    model.editObject(HT_ITEM, 0);
    EXPECT_EQ(view.editorLimit, nick);
    // A two-byte character that would end one byte past the limit goes whole.
    model.endEdit(std::string(nick - 1, 'n') + "\xC4\xE3");
    // nick - 1 bytes plus two would pass the limit by one, so the two-byte character is dropped
    // rather than split.
    EXPECT_EQ(model.getItem(0, 0)->text, std::string(nick - 1, 'n'));
    EXPECT_EQ(listener.take().back(), "renamed 2 0 " + std::string(nick - 1, 'n'));
}

std::vector<uint8_t> saved(const ZynetModel &model) {
    // Serialises the layout and copies out the bytes written.
    DBOutStream out;
    model.save(out);
    // The layout trims itself to the record: it is always stored.
    EXPECT_FALSE(out.unstorable());
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

TEST_F(ZynetModelTest, LayoutRoundTrip) {
    model.bkColor = 0x123456;
    model.textColor = 0xABCDEF;
    model.largeIcon = false;
    add(0, 1, "amy", STATUS_ONLINE);
    // The web visitor sits in folder 1, and far, which has a domain, in the blacklist.
    ZynContact *web = add(1, 2, "visitor", STATUS_ONLINE);
    add(3, 3, "stranger", STATUS_OFFLINE);
    ZynContact *far = contact(4, "far", STATUS_OFFLINE, "other.net");
    model.insertContact(4, far);
    std::vector<uint8_t> record = saved(model);

    ZynetModel loaded(timers.factory());
    // Sharing the lookup lets load() map stored members back onto the same contact objects.
    loaded.findLinkContact = model.findLinkContact;
    loaded.setView(&view);
    DBInStream in(record.data(), record.size());
    loaded.load(in);
    EXPECT_EQ(loaded.bkColor, 0x123456u);
    EXPECT_EQ(loaded.textColor, 0xABCDEFu);
    EXPECT_FALSE(loaded.largeIcon);
    ASSERT_EQ(loaded.getFolderCount(), 5);
    std::string name;
    loaded.getFolderName(4, name);
    EXPECT_EQ(name, "blacklist");
    EXPECT_EQ(loaded.getItemCount(0), 1);
    EXPECT_EQ(loaded.getItemCount(1), 0);  // web visitors are not kept
    // Loading sets each contact's type from its folder's kind.
    EXPECT_EQ(loaded.getContact(3, 0)->type, CONTACT_STRANGER);
    EXPECT_EQ(loaded.getContact(4, 0), far);
    EXPECT_EQ(far->type, CONTACT_BLACKLIST);
    EXPECT_FALSE(loaded.findContactItem(web->qid).found());
    // Items are the new control's: the old one may go.
    loaded.removeAllFolders();
}

TEST_F(ZynetModelTest, LayoutOfTooManyMembersStillLoadsEveryFolder) {
    // 800 friends plus 20 others are more than the record holds.
    for (uint32_t uin = 10000; uin < 10800; ++uin) {
        add(0, uin, "f" + std::to_string(uin), STATUS_OFFLINE);
    }
    for (uint32_t uin = 20000; uin < 20010; ++uin) add(4, uin, "b", STATUS_OFFLINE);
    for (uint32_t uin = 30000; uin < 30010; ++uin) add(3, uin, "s", STATUS_OFFLINE);
    std::vector<uint8_t> record = saved(model);
    EXPECT_LE(record.size(), DBOutStream::kCapacity);

    ZynetModel loaded(timers.factory());
    loaded.findLinkContact = model.findLinkContact;
    DBInStream in(record.data(), record.size());
    loaded.load(in);
    // Every folder is stored even when members are dropped.
    ASSERT_EQ(loaded.getFolderCount(), 5);
    std::string name;
    loaded.getFolderName(4, name);
    EXPECT_EQ(name, "blacklist");
    EXPECT_EQ(loaded.getItemCount(4), 10);  // the blacklist comes first
    int friends = loaded.getItemCount(0);
    // The friends fill what the blacklist leaves, so only part of the 800 fit.
    EXPECT_GT(friends, 500);
    EXPECT_LT(friends, 800);
    EXPECT_EQ(loaded.getItemCount(3), 0);  // no room left after the friends
    // The record ends within seven bytes of the capacity, so little room is left unused.
    EXPECT_GT(record.size(), DBOutStream::kCapacity - 7);
}

TEST_F(ZynetModelTest, LoadKeepsTheOpenFolderInRangeAndSkipsBadMembers) {
    add(0, 1, "amy", STATUS_ONLINE);
    DBOutStream out;
    // A hand-built record: the 2 at the end matches the two folders that follow, each a name and a
    // member count.
    out.writeU32(0).writeU32(0).writeU8(1).writeU16(2);
    out.writeString("one").writeU16(4);
    // Four members of folder one, each a number and an empty domain.
    out.writeU32(1).writeString("");
    out.writeU32(1).writeString("");   // listed twice
    out.writeU32(42).writeString("");  // not among the contacts
    out.writeU32(1).writeString("");
    out.writeString("two").writeU16(0);
    ZynetModel other(timers.factory());
    other.findLinkContact = model.findLinkContact;
    for (int f = 0; f < 5; ++f) other.addFolder("x");
    // Folder 4 is open before loading; with only two folders loaded, it moves to 1, the last.
    other.setSelFolder(4);
    DBInStream in(out.data(), out.size());
    other.load(in);
    EXPECT_EQ(other.getFolderCount(), 2);
    EXPECT_EQ(other.getCurrentFolder(), 1);
    // Of the four members, amy is added only once: the duplicate and the unknown 42 are skipped.
    EXPECT_EQ(other.getItemCount(0), 1);
}

TEST_F(ZynetModelTest, TruncatedLayoutEndsTheLoops) {
    DBOutStream out;
    // Counts of 60000 folders and 60000 members, but the data ends after one folder name and a
    // member number with no domain.
    out.writeU32(1).writeU32(2).writeU8(1).writeU16(60000);
    out.writeString("only").writeU16(60000).writeU32(5);
    DBInStream in(out.data(), out.size());
    model.load(in);
    // The loops stop at the end of the data: one folder and no half-read member.
    EXPECT_EQ(model.getFolderCount(), 1);
    EXPECT_EQ(model.getItemCount(0), 0);
}

// A stray byte or two after the last entry reads as nothing, not as thousands of
// empty folders or members.
TEST_F(ZynetModelTest, BytesTooFewForAnEntryEndTheLoops) {
    add(0, 1, "amy", STATUS_ONLINE);
    // One to four zero bytes after a complete member, amy, are too few for another entry.
    for (size_t stray = 1; stray <= 4; ++stray) {
        SCOPED_TRACE(stray);
        DBOutStream out;
        out.writeU32(1).writeU32(2).writeU8(0).writeU16(60000);
        out.writeString("only").writeU16(60000).writeU32(1).writeString("");
        for (size_t i = 0; i < stray; ++i) out.writeU8(0);
        DBInStream in(out.data(), out.size());
        model.load(in);
        EXPECT_EQ(model.getFolderCount(), 1);
        EXPECT_EQ(model.getItemCount(0), 1);
    }
}

}  // namespace

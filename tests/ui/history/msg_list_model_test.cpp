/*
 * Checks the model behind the message list: which stored messages MsgListModel shows for a chosen
 * owner, how it names their senders, and how deleteRows maps the shown rows to stored records. It
 * also checks the case-blind search of SearchMsgs and the saving and loading of MsgMgrSettings.
 * Messages go into a temporary data folder through StoredHistory. They are read back through the
 * list, or through StoredHistory::texts to see what the store itself holds.
 */
#include "ui/history/msg_list_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/history_reader.h"
#include "core/link.h"
#include "core/storage.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/history/history_fixture.h"
#include "ui/history/msg_mgr_settings_model.h"

namespace {

class MsgListModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Here the data folder is the temporary folder itself, with no account folder inside.
        setDataDir(folder.path() + "/");
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        link.myInfo.nick = "me";
        link.contacts.push_back(std::make_unique<ZynContact>());
        link.contacts.back()->qid = alice;
        link.contacts.back()->nick = "alice";
    }

    // One "sender: text" string per shown row, in the list's order, so the expectations read like
    // the list itself.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (size_t i = 0; i < list.size(); ++i)
            rows.push_back(list.sender(i) + ": " + list.msg(i).text);
        return rows;
    }

    TempFolder folder;
    FakeLinkUi ui;
    // Declared after ui because it is built from it, and members are initialised in declaration
    // order.
    ZynLink link{ui};
    StoredHistory history;
    MsgListModel list;
    QID alice{10002};
};

TEST_F(MsgListModelTest, RowsNameTheirSenders) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "hi")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "hello", 0)));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(12345), "from a stranger")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(SYSTEM_UIN), "notice")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(10009), "", MSG_FLAG_INCOMING, MSG_ADDED)));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(0), "to everyone", 0)));

    MsgOwner aliceOwner = MsgOwner::Party("10002");
    // Alice's key shows only her two messages: the incoming one is named by her nick, the outgoing
    // one by myInfo's nick.
    list.show(link, &aliceOwner);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alice: hi", "me: hello"}));
    MsgOwner stranger = MsgOwner::Party("12345");
    list.show(link, &stranger);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"12345: from a stranger"}));
    MsgOwner system = MsgOwner::System();
    list.show(link, &system);
    // The system owner gathers the SYSTEM_UIN notice and the MSG_ADDED record, and names both
    // senders by number.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"10000: notice", "10009: "}));
    // The broadcasts' key reads as number 0 and still lists only its own messages.
    MsgOwner zero = MsgOwner::Party("0");
    list.show(link, &zero);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"me: to everyone"}));
    // Showing no owner empties the list and forgets the owner.
    list.show(link, nullptr);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.owner(), nullptr);
}

TEST_F(MsgListModelTest, DeletingRowsWhileMessagesArriveDeletesTheRightOnes) {
    for (const char *text : {"0", "1", "2", "3", "4"})
        ASSERT_TRUE(history.store(StoredHistory::Msg(alice, text)));
    MsgOwner owner = MsgOwner::Party("10002");
    list.show(link, &owner);
    // A message arrives after the list was filled: positions counted from the newest
    // now point one further.
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "new")));
    // Rows 0 and 2 are "0" and "2". The repeated 2 is deleted only once, and the returned
    // positions are the rows actually deleted. Afterwards the store holds 1, 3, 4 and the message
    // that arrived after show.
    EXPECT_EQ(list.deleteRows({0, 2, 2}), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alice: 1", "alice: 3", "alice: 4"}));
    EXPECT_EQ(StoredHistory::texts("10002"), (std::vector<std::string>{"1", "3", "4", "new"}));
}

TEST_F(MsgListModelTest, AKeyThatIsNoQidTextIsReachedAsStored) {
    // Such keys come only from backups written elsewhere.
    std::string backup = folder.path() + "/old.bak";
    // A backup written straight through the storage layer under key "007", which importMsgs then
    // copies in.
    DB *db = openDB(backup, true);
    ASSERT_NE(db, nullptr);
    for (const char *text : {"first", "second"})
        ASSERT_TRUE(putRecord(StoredHistory::Msg(QID(7), text), db, "007"));
    db->close(db, 0);
    ASSERT_TRUE(importMsgs(backup));
    MsgOwner owner = MsgOwner::Party("007");
    // The party key is parsed as a number for its QID, while the key string "007" stays the way to
    // reach the stored records.
    EXPECT_EQ(owner.qid, QID(7));
    list.show(link, &owner);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"7: first", "7: second"}));
    EXPECT_EQ(list.deleteRows({0}), (std::vector<size_t>{0}));
    // Deleting row 0 removed "first" from key "007" itself, so "second" is all that is left under
    // that key.
    EXPECT_EQ(StoredHistory::texts("007"), (std::vector<std::string>{"second"}));
}

TEST_F(MsgListModelTest, ARowWhoseDeleteFailsStays) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "a")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "b")));
    MsgOwner owner = MsgOwner::Party("10002");
    list.show(link, &owner);
    // Another window deleted "a" meanwhile.
    ASSERT_TRUE(delMsgRecord(&alice, list.msg(0)));
    // Only row 1 comes back as deleted. Row 0 stays shown even though its record is already gone
    // from the store.
    EXPECT_EQ(list.deleteRows({0, 1}), (std::vector<size_t>{1}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alice: a"}));
    EXPECT_TRUE(StoredHistory::texts("10002").empty());
}

TEST_F(MsgListModelTest, FindsTextIgnoringCaseInTheChosenOwners) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "Hello there")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "nothing")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(12345), "say HELLO\r\nagain")));
    MsgOwner a = MsgOwner::Party("10002");
    MsgOwner s = MsgOwner::Party("12345");
    auto textOf = [](const ZynMsg &msg) { return wxString::FromUTF8(msg.text); };
    // With UTC, the hit times print the fixture's start unshifted: 22:13:20 for the first message
    // and 22:13:22 for the third.
    setenv("TZ", "UTC0", 1);
    tzset();
    // Owners and location names pair up by position. "hello" matches both "Hello" and "HELLO", and
    // the CR LF inside a hit's text comes out as one space in its content.
    std::vector<MsgSearchHit> hits = SearchMsgs({&a, &s}, {"alice", "12345"}, "hello", textOf);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].location, "alice");
    EXPECT_EQ(hits[0].content, "2023-11-14 22:13:20  Hello there");
    EXPECT_EQ(hits[1].location, "12345");
    EXPECT_EQ(hits[1].content, "2023-11-14 22:13:22  say HELLO again");
    // An empty search text finds nothing, not every message.
    EXPECT_TRUE(SearchMsgs({&a}, {"alice"}, "", textOf).empty());
}

TEST_F(MsgListModelTest, SettingsRoundTripAndAShortFileChangesNothing) {
    MsgMgrSettings settings;
    settings.treeText = 0x00FF0000;
    // The default colour constant must round-trip unchanged, like the plain colour values.
    settings.treeBack = MsgMgrSettings::kDefaultColour;
    settings.listText = 0x000080FF;
    settings.listBack = 0x00FFFFFF;
    settings.faceName = "\xcb\xce\xcc\xe5";  // "宋体"
    settings.height = 240;
    settings.textColour = 0x00123456;
    ASSERT_TRUE(saveToFile(MsgMgrSettings::kFileName, settings));
    std::string path = folder.path() + "/" + MsgMgrSettings::kFileName;
    // The full file size is checked, so every cut length below is shorter than the whole file.
    EXPECT_EQ(std::filesystem::file_size(path), 16u + 2 + 5 + 8);
    MsgMgrSettings read;
    ASSERT_TRUE(loadFromFile(MsgMgrSettings::kFileName, read));
    EXPECT_EQ(read.treeText, 0x00FF0000u);
    EXPECT_EQ(read.treeBack, MsgMgrSettings::kDefaultColour);
    EXPECT_EQ(read.listText, 0x000080FFu);
    EXPECT_EQ(read.listBack, 0x00FFFFFFu);
    EXPECT_EQ(read.faceName, settings.faceName);
    EXPECT_EQ(read.height, 240u);
    EXPECT_EQ(read.textColour, 0x00123456u);

    // Cut short anywhere: nothing of it is taken.
    for (size_t length : {0, 4, 16, 18, 22, 30}) {
        std::filesystem::resize_file(path, length);
        MsgMgrSettings kept;
        kept.treeText = 1;
        kept.height = 200;
        // Loading still reports success on a short file, but every field of kept, listBack
        // included, stays as it was.
        ASSERT_TRUE(loadFromFile(MsgMgrSettings::kFileName, kept));
        EXPECT_EQ(kept.treeText, 1u) << length;
        EXPECT_EQ(kept.height, 200u) << length;
        EXPECT_EQ(kept.listBack, MsgMgrSettings::kDefaultColour) << length;
    }

    // A face name longer than 31 bytes is cut between whole characters.
    settings.faceName = std::string(30, 'a') + "\xcb\xce";
    // Thirty 'a' bytes plus the last two make 32 bytes, over the 31-byte limit. Both of the last
    // two bytes are dropped, not just one.
    EXPECT_EQ(CutFaceName(settings.faceName), std::string(30, 'a'));
}

}  // namespace

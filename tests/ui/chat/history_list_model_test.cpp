/*
 * Checks that HistoryListModel lists a contact's or the system's stored messages newest first,
 * keeps at most a hundred, and deletes by row even after more messages were saved. Each test
 * writes records into a fresh temporary folder and then reads them back from disk. The model's
 * rows are compared with what is actually stored. Cutting goes through a copy callback, and
 * nothing is deleted unless that callback returns true.
 */
#include "ui/chat/history_list_model.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/records.h"
#include "core/user_files.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/temp_folder.h"

namespace {

class HistoryListModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folder must be set before any store call, so that saveMsg writes into this
        // test's own folder.
        setDataDir(folder.path() + "/");
        // Alice is the only contact, which is why loading the stranger fails later in the tests.
        link.contacts.push_back(std::make_unique<ZynContact>());
        link.contacts.back()->qid = alice;
    }

    void store(const QID &qid, const std::string &text, uint8_t type = MSG_TEXT) {
        ZynMsg msg;
        msg.type = type;
        msg.qid = qid;
        // The counter is incremented before use, so each stored message is one second newer than
        // the one before. The newest-first order then does not depend on the order of writes.
        msg.when = 1700000000 + ++stored_;
        msg.text = text;
        // An ASSERT inside this void helper only returns from the helper; the calling test goes
        // on.
        ASSERT_TRUE(saveMsg(msg));
    }
    static std::vector<std::string> entries(const HistoryListModel &model) {
        std::vector<std::string> texts;
        for (size_t i = 0; i < model.size(); ++i) texts.push_back(model.msg(i).text);
        return texts;
    }
    static std::vector<std::string> history(const QID *qid) {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        loadMsgs(qid, msgs, 0);
        std::vector<std::string> texts;
        for (auto msg = msgs.rbegin(); msg != msgs.rend(); ++msg) texts.push_back((*msg)->text);
        return texts;  // newest first, as the lists show them
    }

    TempFolder folder;
    FakeLinkUi ui;
    ZynLink link{ui};
    QID alice{10001};
    QID stranger{10009};
    uint32_t stored_ = 0;
};

TEST_F(HistoryListModelTest, AContactShowsItsNewestHundredNewestFirst) {
    // Of the 150 messages m0..m149, the model keeps the newest hundred. Row 0 is m149, row 99 is
    // m50, and m0..m49 are not shown.
    for (int i = 0; i < 150; ++i) store(alice, "m" + std::to_string(i));
    HistoryListModel model;
    // A qid that is not a contact is refused and leaves the model empty.
    EXPECT_FALSE(model.loadContact(link, stranger));
    EXPECT_EQ(model.size(), 0u);
    ASSERT_TRUE(model.loadContact(link, alice));
    ASSERT_EQ(model.size(), 100u);
    EXPECT_EQ(model.msg(0).text, "m149");
    EXPECT_EQ(model.msg(99).text, "m50");
}

TEST_F(HistoryListModelTest, DeletingAfterAnArrivalRemovesTheEntryShown) {
    for (const char *text : {"oldest", "middle", "newest"}) store(alice, text);
    HistoryListModel model;
    ASSERT_TRUE(model.loadContact(link, alice));
    // This message is saved after loading, so it is not in the model. A delete that went by index
    // into the current stored history would now hit "newest" instead of "middle".
    store(alice, "arrived meanwhile");

    model.remove(1);  // "middle", now at position 2 of the stored history
    EXPECT_EQ(entries(model), (std::vector<std::string>{"newest", "oldest"}));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"arrived meanwhile", "newest", "oldest"}));
    // Size stays at 2, so a row past the end is ignored.
    model.remove(7);  // no such entry
    EXPECT_EQ(model.size(), 2u);
}

TEST_F(HistoryListModelTest, CutDeletesOnlyWhatWasCopied) {
    for (const char *text : {"one", "two"}) store(alice, text);
    HistoryListModel model;
    ASSERT_TRUE(model.loadContact(link, alice));
    std::vector<std::string> clipboard;
    auto failing = [](const ZynMsg &) { return false; };
    auto copying = [&clipboard](const ZynMsg &msg) {
        clipboard.push_back(msg.text);
        return true;
    };
    // The copy fails, so the cut must leave both the stored history and the model untouched.
    EXPECT_FALSE(model.cut(0, failing));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"two", "one"}));
    // Row 0 holds the newest entry, "two". It reaches the callback first and is then removed from
    // disk and from the model.
    EXPECT_TRUE(model.cut(0, copying));
    EXPECT_EQ(clipboard, std::vector<std::string>{"two"});
    EXPECT_EQ(history(&alice), std::vector<std::string>{"one"});
    EXPECT_EQ(entries(model), std::vector<std::string>{"one"});
}

TEST_F(HistoryListModelTest, TheSystemHistoryDeletesOneOrAllOfItsOwn) {
    // The system history holds the system notices and also the stranger's MSG_ADDED message, but
    // not alice's plain text.
    store(QID(SYSTEM_UIN), "first notice");
    store(stranger, "added you", MSG_ADDED);
    store(QID(SYSTEM_UIN), "last notice");
    store(alice, "a friend's");
    HistoryListModel model;
    model.loadSystem();
    EXPECT_EQ(entries(model),
              (std::vector<std::string>{"last notice", "added you", "first notice"}));

    store(QID(SYSTEM_UIN), "arrived meanwhile");
    model.remove(2);  // the last row is the oldest
    EXPECT_EQ(history(nullptr),
              (std::vector<std::string>{"arrived meanwhile", "last notice", "added you"}));
    model.remove(0);
    EXPECT_EQ(history(nullptr), (std::vector<std::string>{"arrived meanwhile", "added you"}));

    // removeAll empties only the system history; alice's record survives.
    model.removeAll();
    EXPECT_EQ(model.size(), 0u);
    EXPECT_TRUE(history(nullptr).empty());
    EXPECT_EQ(history(&alice), std::vector<std::string>{"a friend's"});
}

TEST_F(HistoryListModelTest, HeaderTimeIsLocal) {
    // Setting TZ to UTC and calling tzset makes local time equal UTC, so the expected string holds
    // on any machine. The variable stays set for the rest of the process.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(HistoryListModel::headerTime(1700000000), "(2023-11-14 22:13:20)");
}

}  // namespace

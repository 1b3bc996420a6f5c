/*
 * Exercises the storage functions against real files: account records in user.db, the message
 * history in msg.db, record files, reply lists, the recent-account list, journal parsing,
 * salvage-dump reading and peeking at another account's folder. Each test gets a folder of its own
 * under the temp directory, named by process id and test name, which it sets as both the data
 * folder and the parent of the config folder. Most checks go through the public save, load and
 * delete calls, and only a few write Berkeley DB handles directly to build what those calls would
 * never write. The history is stored newest first under one key per party and loaded oldest first,
 * and several expected orders below follow from that.
 */
#include "core/storage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "core/history_reader.h"
#include "core/records.h"
#include "core/storage_journal.h"
#include "tests/support/fake_data_protection.h"

// Berkeley DB's verify keeps some of what it allocated when it meets a damaged file
// (seen with 5.3); the leak is the library's, once per damaged file checked.
extern "C" const char *__lsan_default_suppressions() {
    // LeakSanitizer reads this list at start-up; one pattern per line, matching any leak whose
    // stack passes through the named shared library.
    return "leak:libdb-5.3.so\n";
}

namespace {

namespace fs = std::filesystem;

// A record of the kind the contact list stores under "index_group".
struct LayoutRecord : DBSerialize {
    // save and load must touch the fields in the same order, or load reads each field from the
    // place of another.
    std::string name;
    uint32_t value = 0;
    void save(DBOutStream &out) const override { out.writeString(name).writeU32(value); }
    void load(DBInStream &in) override { in.readString(name).readU32(value); }
};

ZynMsg makeMsg(const QID &qid, const std::string &text, uint8_t type = MSG_TEXT) {
    ZynMsg msg;
    msg.type = type;
    msg.qid = qid;
    // A fixed time makes two messages with the same qid, type and text identical records, which
    // the identical-record deletion test relies on.
    msg.when = 1700000000;
    msg.text = text;
    return msg;
}

std::vector<std::string> texts(const std::list<std::unique_ptr<ZynMsg>> &msgs) {
    // Keeps the list's order, so for loadMsgs results the texts come oldest first.
    std::vector<std::string> out;
    for (const auto &msg : msgs) out.push_back(msg->text);
    return out;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name in the path keep parallel runs and earlier leftovers apart; the
        // remove_all just below clears a folder left by a crashed run.
        dir = fs::temp_directory_path() /
              ("storage_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
        setDataDir(dir.string() + "/");
        // The recent-account list lives in config/Talvo.cfg, apart from the account's own files.
        setConfigDir((dir / "config").string() + "/");
        // Points the storage at the reader program the peek tests need to survive files that crash
        // the library's verify.
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string &name) const { return (dir / name).string(); }
    void writeFile(const std::string &name, const std::string &bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string readFile(const std::string &name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::vector<std::string> history(const QID *qid) const {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        // A count of 0 loads the whole history, as the newest-first test shows for 0, -1 and
        // counts at or above the size.
        loadMsgs(qid, msgs, 0);
        return texts(msgs);
    }

    fs::path dir;
    QID alice{1001};
    QID bob{1002, "10.0.0.7"};
};

TEST_F(StorageTest, UserRecordsRoundTripUnderTheirKeys) {
    ZynUser user;
    user.nick = "me";
    user.auth = AUTH_VERIFY;
    ZynOption options;
    options.flags = ZynOption::kNewAccountFlags;
    options.host = "talvo.example";
    LayoutRecord layout;
    layout.name = "friends";
    layout.value = 7;
    ASSERT_TRUE(saveUser(user));
    ASSERT_TRUE(saveOptions(options));
    ASSERT_TRUE(saveFolders(layout));

    ZynUser userBack;
    ZynOption optionsBack;
    LayoutRecord layoutBack;
    ASSERT_TRUE(loadUser(userBack));
    ASSERT_TRUE(loadOptions(optionsBack));
    ASSERT_TRUE(loadFolders(layoutBack));
    EXPECT_EQ(userBack.nick, "me");
    EXPECT_EQ(userBack.auth, AUTH_VERIFY);
    EXPECT_EQ(optionsBack.flags, ZynOption::kNewAccountFlags);
    EXPECT_EQ(optionsBack.host, "talvo.example");
    EXPECT_EQ(layoutBack.name, "friends");
    EXPECT_EQ(layoutBack.value, 7u);

    // The account file must be readable by its owner only: mode 0600 once the permission bits are
    // masked.
    struct stat st;
    ASSERT_EQ(::stat(path("user.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Loading the account's records finds nothing in a user.db that is not there, and makes
// none: a folder without one holds no account until one is saved into it.
TEST_F(StorageTest, MissingRecordsAndFoldersFail) {
    ZynUser user;
    user.nick = "untouched";
    EXPECT_FALSE(loadUser(user));
    EXPECT_EQ(user.nick, "untouched");
    ZynOption options;
    LayoutRecord layout;
    std::vector<std::unique_ptr<ZynContact>> stored;
    EXPECT_FALSE(loadOptions(options));
    EXPECT_FALSE(loadFolders(layout));
    EXPECT_FALSE(loadContacts(stored));
    // Only the config folder made in SetUp may be there: no load created user.db or msg.db.
    std::vector<std::string> made;
    for (const auto &entry : fs::directory_iterator(dir)) made.push_back(entry.path().filename());
    EXPECT_EQ(made, std::vector<std::string>{"config"});

    // A data folder that does not exist is not created by a save; every call after this must fail.
    setDataDir(path("no-such-folder") + "/");
    EXPECT_FALSE(saveUser(user));
    EXPECT_FALSE(saveMsg(makeMsg(alice, "hi")));
    std::vector<std::unique_ptr<ZynContact>> contacts;
    EXPECT_FALSE(loadContacts(contacts));
    std::vector<std::string> keys;
    EXPECT_FALSE(loadMsgKeys(keys));
}

TEST_F(StorageTest, SavingAContactTwiceKeepsOneValue) {
    ZynContact contact;
    contact.qid = bob;
    contact.nick = "first";
    ASSERT_TRUE(saveContact(contact));
    contact.nick = "second";
    // The second save replaces the value under bob's key rather than adding a duplicate.
    ASSERT_TRUE(saveContact(contact));

    std::vector<std::unique_ptr<ZynContact>> contacts;
    ASSERT_TRUE(loadContacts(contacts));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]->qid, bob);
    // The domain survives the round trip because it is part of the key the contact is stored
    // under.
    EXPECT_EQ(contacts[0]->qid.domain, "10.0.0.7");
    EXPECT_EQ(contacts[0]->nick, "second");

    EXPECT_TRUE(delContact(bob));
    // A second delete finds nothing and reports it.
    EXPECT_FALSE(delContact(bob));
    contacts.clear();
    ASSERT_TRUE(loadContacts(contacts));
    EXPECT_TRUE(contacts.empty());
}

TEST_F(StorageTest, LoadContactsSkipsIndexAndMalformedKeys) {
    ZynUser user;
    ZynOption options;
    LayoutRecord layout;
    ZynContact contact;
    contact.qid = alice;
    contact.nick = "alice";
    ASSERT_TRUE(saveUser(user));
    ASSERT_TRUE(saveOptions(options));
    ASSERT_TRUE(saveFolders(layout));
    ASSERT_TRUE(saveContact(contact));
    // Raw keys the contact parser must refuse: a zero number, a number followed by text, an empty
    // key and a domain with no number. With the user, option and folder index keys saved above,
    // only alice may come back.
    for (const char *key : {"0", "123abc", "", "@host"}) {
        ASSERT_TRUE(saveRecord("user.db", false, key, contact)) << key;
    }

    std::vector<std::unique_ptr<ZynContact>> contacts;
    ASSERT_TRUE(loadContacts(contacts));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]->qid, alice);
    EXPECT_EQ(contacts[0]->nick, "alice");
}

TEST_F(StorageTest, MessagesAreStoredNewestFirstAndLoadedOldestFirst) {
    // Each save puts the new message in front of the party's duplicates, so "three" is stored
    // first and "one" last.
    for (const char *text : {"one", "two", "three"}) ASSERT_TRUE(saveMsg(makeMsg(alice, text)));

    std::list<std::unique_ptr<ZynMsg>> msgs;
    // A count of 2 takes the two newest and returns them oldest first: "two" then "three".
    ASSERT_TRUE(loadMsgs(&alice, msgs, 2));
    EXPECT_EQ(texts(msgs), (std::vector<std::string>{"two", "three"}));

    for (int n : {0, -1, 3, 10}) {
        msgs.clear();
        ASSERT_TRUE(loadMsgs(&alice, msgs, n)) << n;
        EXPECT_EQ(texts(msgs), (std::vector<std::string>{"one", "two", "three"})) << n;
    }

    // The loaded messages go in front of what the list already holds.
    msgs.clear();
    msgs.push_back(std::make_unique<ZynMsg>(makeMsg(alice, "shown")));
    // With one already in the list, the single newest message goes in front of it: "three",
    // "shown".
    ASSERT_TRUE(loadMsgs(&alice, msgs, 1));
    EXPECT_EQ(texts(msgs), (std::vector<std::string>{"three", "shown"}));

    msgs.clear();
    // A party with no stored messages fails the load and leaves the list untouched.
    EXPECT_FALSE(loadMsgs(&bob, msgs, 0));
    EXPECT_TRUE(msgs.empty());
}

TEST_F(StorageTest, LoadMsgsReadsLongHistoriesAndLargeValues) {
    // Writes straight through a handle, 1500 duplicates under "1001", to reach sizes a few saves
    // would not.
    DB *db = openDataDB("msg.db", true);
    ASSERT_NE(db, nullptr);
    for (int i = 0; i < 1500; ++i) {
        ASSERT_TRUE(putRecord(makeMsg(alice, "message " + std::to_string(i)), db, "1001"));
    }
    // A value longer than any record this program writes, as a backup may bring.
    std::string big = std::string("\x01\x00\xe9\x03\x00\x00\x01\x00\x00\x00\x00\x00\x00", 13) +
                      "\x98\x3a" + std::string(14999, 'z') + std::string(1, '\0');
    DBT key{}, data{};
    key.data = const_cast<char *>("1001");
    key.size = 4;
    data.data = big.data();
    data.size = static_cast<u_int32_t>(big.size());
    DBC *cursor = nullptr;
    ASSERT_EQ(db->cursor(db, nullptr, &cursor, 0), 0);
    // DB_KEYFIRST puts the value first among the key's duplicates, where the newest message sits,
    // so it loads last.
    ASSERT_EQ(cursor->put(cursor, &key, &data, DB_KEYFIRST), 0);
    cursor->close(cursor);
    ASSERT_EQ(db->close(db, 0), 0);

    std::list<std::unique_ptr<ZynMsg>> msgs;
    ASSERT_TRUE(loadMsgs(&alice, msgs, 0));
    ASSERT_EQ(msgs.size(), 1501u);
    int i = 0;
    for (auto msg = msgs.begin(); i < 1500; ++msg, ++i) {
        ASSERT_EQ((*msg)->text, "message " + std::to_string(i));
    }
    EXPECT_EQ(msgs.back()->type, MSG_AUTO_REPLY);
    EXPECT_EQ(msgs.back()->text, std::string(14999, 'z'));

    // Worked case for 600: the big value plus the 599 newest of the 1500, so the oldest loaded is
    // "message " + (1501 - 600) = "message 901".
    for (int n : {1, 3, 600}) {
        msgs.clear();
        ASSERT_TRUE(loadMsgs(&alice, msgs, n));
        ASSERT_EQ(msgs.size(), static_cast<size_t>(n));
        EXPECT_EQ(msgs.back()->text, std::string(14999, 'z'));
        if (n > 1) {
            EXPECT_EQ(msgs.front()->text, "message " + std::to_string(1501 - n));
        }
    }
}

TEST_F(StorageTest, SystemMessagesShareOneKey) {
    // Messages from SYSTEM_UIN with no domain, and an auth rejection even from bob, are filed
    // under the system key read with nullptr.
    ASSERT_TRUE(saveMsg(makeMsg(QID(SYSTEM_UIN), "from the system")));
    ASSERT_TRUE(saveMsg(makeMsg(bob, "rejected", MSG_AUTH_REJECTED)));
    // SYSTEM_UIN with a domain counts as a person and gets a key of its own.
    ASSERT_TRUE(saveMsg(makeMsg(QID(SYSTEM_UIN, "other.host"), "a person")));

    EXPECT_EQ(history(nullptr), (std::vector<std::string>{"from the system", "rejected"}));
    QID otherHost(SYSTEM_UIN, "other.host");
    EXPECT_EQ(history(&otherHost), (std::vector<std::string>{"a person"}));
    // The rejection did not go under bob's key as well.
    EXPECT_TRUE(history(&bob).empty());
}

TEST_F(StorageTest, DelMsgRemovesByPositionNewestFirst) {
    for (const char *text : {"one", "two", "three", "four"}) {
        ASSERT_TRUE(saveMsg(makeMsg(alice, text)));
    }
    // Positions count newest first: 0 takes "four", then 1 in one, two, three takes "two".
    EXPECT_TRUE(delMsg(&alice, 0));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(delMsg(&alice, 1));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"one", "three"}));
    // Both 5 and 2 lie past the two messages left, so nothing is deleted.
    EXPECT_FALSE(delMsg(&alice, 5));
    EXPECT_FALSE(delMsg(&alice, 2));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"one", "three"}));
    // The test expects -3 to take the newest message, "three".
    EXPECT_TRUE(delMsg(&alice, -3));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"one"}));
    EXPECT_FALSE(delMsg(&bob, 0));
}

TEST_F(StorageTest, DelMsgRecordDeletesTheMessageShownEvenAfterNewOnesArrived) {
    for (const char *text : {"one", "two", "three"}) {
        ASSERT_TRUE(saveMsg(makeMsg(alice, text)));
    }
    std::list<std::unique_ptr<ZynMsg>> shown;
    // shown is the list a window would display; its second entry is "two".
    ASSERT_TRUE(loadMsgs(&alice, shown, 0));
    // Arrivals after the list was read move every position by one.
    ASSERT_TRUE(saveMsg(makeMsg(alice, "arrived meanwhile")));
    ASSERT_TRUE(saveMsg(makeMsg(bob, "two")));

    // By position "two" is now third from the newest, so only a match on the record itself finds
    // it.
    const ZynMsg &two = **std::next(shown.begin());
    EXPECT_TRUE(delMsgRecord(&alice, two));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"one", "three", "arrived meanwhile"}));
    // bob's "two" has the same text under another key and must stay.
    EXPECT_EQ(history(&bob), (std::vector<std::string>{"two"}));
    // Once deleted, the same record is not found again, and a record never stored is not found
    // under bob.
    EXPECT_FALSE(delMsgRecord(&alice, two));
    EXPECT_FALSE(delMsgRecord(&bob, makeMsg(bob, "never stored")));
}

TEST_F(StorageTest, DelMsgRecordTakesOneOfIdenticalRecordsAndOnlyUnderItsKey) {
    ZynMsg same = makeMsg(QID(SYSTEM_UIN), "notice");
    ASSERT_TRUE(saveMsg(same));
    ASSERT_TRUE(saveMsg(same));
    ZynMsg other = same;
    other.when += 1;  // differs in the time only
    ASSERT_TRUE(saveMsg(other));

    // The record is stored under the system key only; looking under alice's key finds nothing.
    EXPECT_FALSE(delMsgRecord(&alice, same));
    EXPECT_TRUE(delMsgRecord(nullptr, same));
    std::list<std::unique_ptr<ZynMsg>> left;
    ASSERT_TRUE(loadMsgs(nullptr, left, 0));
    ASSERT_EQ(left.size(), 2u);
    // One of the two identical records is gone, and the one differing by a second remains, oldest
    // first after it.
    EXPECT_EQ(left.front()->when, same.when);
    EXPECT_EQ(left.back()->when, other.when);
}

TEST_F(StorageTest, DelMsgRecordMatchesAValueWrittenWithBytesOfItsOwn) {
    ZynMsg msg = makeMsg(alice, "long ago", MSG_AUTO_REPLY);
    DBOutStream out;
    msg.save(out);
    // An older writer left bytes behind the record that reading ignores.
    std::string value(reinterpret_cast<const char *>(out.data()), out.size());
    // Nine trailing bytes the reader skips; a match by comparing the whole stored value with a
    // fresh save of the loaded message would fail on them.
    value += std::string("\x07\x00trailer", 9);
    DB *db = openDataDB("msg.db", true);
    ASSERT_NE(db, nullptr);
    std::string key = alice.toString();
    DBT keyDbt{}, data{};
    keyDbt.data = key.data();
    keyDbt.size = static_cast<u_int32_t>(key.size());
    data.data = value.data();
    data.size = static_cast<u_int32_t>(value.size());
    // A plain put adds the value as the key's only record, since the history is new.
    ASSERT_EQ(db->put(db, nullptr, &keyDbt, &data, 0), 0);
    ASSERT_EQ(db->close(db, 0), 0);

    std::list<std::unique_ptr<ZynMsg>> shown;
    ASSERT_TRUE(loadMsgs(&alice, shown, 0));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(delMsgRecord(&alice, *shown.front()));
    EXPECT_TRUE(history(&alice).empty());
}

TEST_F(StorageTest, DelMsgsOfTheSystemLeavesThePeople) {
    ASSERT_TRUE(saveMsg(makeMsg(alice, "hello")));
    ASSERT_TRUE(saveMsg(makeMsg(QID(SYSTEM_UIN), "notice")));
    ASSERT_TRUE(saveMsg(makeMsg(bob, "added", MSG_ADDED)));

    // Deletes the system key's records only; alice's history stays.
    EXPECT_TRUE(delMsgs(nullptr));
    EXPECT_TRUE(history(nullptr).empty());
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"hello"}));
    // Nothing left under the system key, so the second delete reports failure.
    EXPECT_FALSE(delMsgs(nullptr));
}

TEST_F(StorageTest, LoadMsgKeysListsEachPartyAndTheSystemOnce) {
    std::vector<std::string> keys;
    // Opening an empty history succeeds and lists no keys.
    EXPECT_TRUE(loadMsgKeys(keys));  // an empty history opens all the same
    EXPECT_TRUE(keys.empty());

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(saveMsg(makeMsg(alice, "a")));
        ASSERT_TRUE(saveMsg(makeMsg(bob, "b")));
        ASSERT_TRUE(saveMsg(makeMsg(QID(SYSTEM_UIN), "s")));
    }
    ASSERT_TRUE(loadMsgKeys(keys));
    std::sort(keys.begin(), keys.end());
    // Each key appears once however many duplicates it holds; sorted so the comparison does not
    // depend on the database's key order.
    EXPECT_EQ(keys, (std::vector<std::string>{"1001", "1002@10.0.0.7", "index_sysmsg"}));
}

TEST_F(StorageTest, ExportThenImportKeepsNewestFirst) {
    std::string backup = path("backup.db");
    for (const char *text : {"a1", "a2"}) ASSERT_TRUE(saveMsg(makeMsg(alice, text)));
    ASSERT_TRUE(exportMsgs(backup, &alice));
    // A second export puts the new messages in front of those already backed up.
    ASSERT_TRUE(saveMsg(makeMsg(alice, "a3")));
    // Newest first, position 1 is "a2" and then "a1", leaving only "a3".
    ASSERT_TRUE(delMsg(&alice, 1));
    ASSERT_TRUE(delMsg(&alice, 1));
    // The backup held a1, a2; the second export adds a3 in front, so the backup reads a1, a2, a3
    // oldest first.
    ASSERT_TRUE(exportMsgs(backup, &alice));

    ASSERT_TRUE(saveMsg(makeMsg(alice, "kept")));
    // The history now holds a3 and kept; the imported a1, a2, a3 go behind them, giving a1, a2,
    // a3, a3, kept.
    ASSERT_TRUE(importMsgs(backup));
    // Imported messages count as older than those already there.
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"a1", "a2", "a3", "a3", "kept"}));

    EXPECT_FALSE(exportMsgs(backup, &bob));  // no messages: nothing to export
}

// A long history keeps a contact's messages on pages of their own (off-page
// duplicates, long texts on overflow pages); the check before verification knows them.
TEST_F(StorageTest, ALongHistoryImportsWhole) {
    std::string backup = path("long.db");
    // Every seventh text, 58 of the 400, is 3000 bytes long, enough for overflow pages.
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(saveMsg(makeMsg(alice, std::string(i % 7 == 0 ? 3000 : 60, 'a'))));
    ASSERT_TRUE(exportMsgs(backup, &alice));
    ASSERT_TRUE(delMsgs(&alice));
    ASSERT_TRUE(importMsgs(backup));
    EXPECT_EQ(history(&alice).size(), 400u);
}

TEST_F(StorageTest, ExportOfSystemMessagesUsesTheSystemKey) {
    std::string backup = path("system-backup.db");
    ASSERT_TRUE(saveMsg(makeMsg(QID(SYSTEM_UIN), "notice")));
    ASSERT_TRUE(exportMsgs(backup, nullptr));
    ASSERT_TRUE(delMsgs(nullptr));
    ASSERT_TRUE(importMsgs(backup));
    EXPECT_EQ(history(nullptr), (std::vector<std::string>{"notice"}));
}

TEST_F(StorageTest, EmptyBackupImportsNothing) {
    std::string backup = path("empty.db");
    // openDB with create set makes an empty database file to import from.
    DB *db = openDB(backup, true);
    ASSERT_NE(db, nullptr);
    db->close(db, 0);
    ASSERT_TRUE(saveMsg(makeMsg(alice, "mine")));

    EXPECT_TRUE(importMsgs(backup));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"mine"}));
}

TEST_F(StorageTest, ImportRefusesMissingFilesAndTheHistoryItself) {
    ASSERT_TRUE(saveMsg(makeMsg(alice, "mine")));

    EXPECT_FALSE(importMsgs(path("missing.db")));
    // A missing backup fails the import without the file being created.
    EXPECT_FALSE(fs::exists(path("missing.db")));

    EXPECT_FALSE(importMsgs(path("msg.db")));
    // The history is refused by the path itself, by a path with "/./" in it and by a hard link, so
    // the check compares files rather than path strings.
    EXPECT_FALSE(importMsgs(dir.string() + "/./msg.db"));
    fs::create_hard_link(path("msg.db"), path("linked.db"));
    EXPECT_FALSE(importMsgs(path("linked.db")));
    // Export into the live history is refused as well.
    EXPECT_FALSE(exportMsgs(path("msg.db"), &alice));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"mine"}));

    writeFile("text.db", "not a database");
    EXPECT_FALSE(importMsgs(path("text.db")));
    // A file that is no database is refused and left byte for byte as it was.
    EXPECT_EQ(readFile("text.db"), "not a database");
}

// A chosen backup is only read: a journal beside it is not rolled into it, and a
// damaged one is refused whole, neither salvaged nor renamed.
TEST_F(StorageTest, ImportReadsTheChosenFileOnly) {
    const std::string backup = path("backup.db");
    ASSERT_TRUE(saveMsg(makeMsg(alice, "a1")));
    ASSERT_TRUE(exportMsgs(backup, &alice));
    ASSERT_TRUE(delMsgs(&alice));
    const std::string before = readFile("backup.db");
    // A journal of 64 identical bytes beside the backup; the import must neither apply it nor
    // remove it.
    writeFile("backup.db-journal", std::string(64, '\x5a'));
    ASSERT_TRUE(importMsgs(backup));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"a1"}));
    EXPECT_EQ(readFile("backup.db"), before);
    EXPECT_TRUE(fs::exists(path("backup.db-journal")));

    std::string damaged = before;
    // Flips 40 bytes starting a third of the way into the file, enough to fail verification.
    for (size_t at = damaged.size() / 3; at < damaged.size() / 3 + 40; ++at) damaged[at] ^= 0x5A;
    writeFile("damaged.db", damaged);
    EXPECT_FALSE(importMsgs(path("damaged.db")));
    EXPECT_EQ(readFile("damaged.db"), damaged);
    // No salvage was tried: no ".damaged" copy appears beside the file.
    EXPECT_FALSE(fs::exists(path("damaged.db.damaged")));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"a1"}));
}

TEST_F(StorageTest, RecordFiles) {
    LayoutRecord record;
    record.name = "settings";
    record.value = 0x01020304;
    ASSERT_TRUE(saveToFile("message.cfg", record));
    // The expected bytes show the name with a two-byte length counting its terminating zero
    // ("settings" is 8 bytes, so 9), then the number low byte first.
    EXPECT_EQ(readFile("message.cfg"), std::string("\x09\x00settings\x00\x04\x03\x02\x01", 15));

    LayoutRecord back;
    ASSERT_TRUE(loadFromFile("message.cfg", back));
    EXPECT_EQ(back.name, "settings");
    EXPECT_EQ(back.value, 0x01020304u);

    // A short file reads as zeros and empty texts for what is missing.
    writeFile("message.cfg", std::string("\x02\x00x\x00", 4));
    ASSERT_TRUE(loadFromFile("message.cfg", back));
    EXPECT_EQ(back.name, "x");
    EXPECT_EQ(back.value, 0u);

    back.name = "untouched";
    // A missing file fails and leaves the record untouched.
    EXPECT_FALSE(loadFromFile("missing.cfg", back));
    EXPECT_EQ(back.name, "untouched");
    setDataDir(path("no-such-folder") + "/");
    EXPECT_FALSE(saveToFile("message.cfg", record));
}

TEST_F(StorageTest, TextListsAreReadInPiecesOf127Bytes) {
    // The 200 x's come back as a 127-byte piece and a 73-byte piece, the empty line as an empty
    // entry and the last line though it has no line feed.
    writeFile("quickreply.txt", "first\n\n" + std::string(200, 'x') + "\nlast without line feed");
    std::vector<std::string> list{"already there"};
    // Entries are appended after what the list already holds.
    loadQuickReplies(list);
    EXPECT_EQ(list, (std::vector<std::string>{"already there", "first", "", std::string(127, 'x'),
                                              std::string(73, 'x'), "last without line feed"}));

    list.clear();
    loadAutoReplies(list);  // missing file: unchanged
    EXPECT_TRUE(list.empty());
}

TEST_F(StorageTest, TextListWritersOnlyWriteWhatReadsBackTheSame) {
    // Two byte strings used only for their lengths, 2 and 4, as single characters that must not be
    // cut apart.
    const std::string han = "\xc4\xe3";           // one double-byte character
    const std::string rare = "\x81\x30\x81\x30";  // one four-byte character
    struct Case {
        std::string entry;
        std::string written;
    } cases[] = {
        {"hello", "hello"},
        {"", ""},
        {std::string(126, 'a'), std::string(126, 'a')},
        {std::string(127, 'a'), std::string(126, 'a')},
        {std::string(300, 'a'), std::string(126, 'a')},
        {std::string(125, 'a') + han, std::string(125, 'a')},
        {std::string(124, 'a') + han, std::string(124, 'a') + han},
        {std::string(123, 'a') + rare, std::string(123, 'a')},
        {std::string(122, 'a') + rare, std::string(122, 'a') + rare},
        {std::string(63, 'a') + han + han + std::string(70, 'b'),
         std::string(63, 'a') + han + han + std::string(59, 'b')},
        {"two\nlines", "two"},
        {"windows\r\nline", "windows"},
        {std::string("zero\0byte", 9), "zero"},
    };
    std::vector<std::string> list;
    for (const Case &c : cases) list.push_back(c.entry);
    saveAutoReplies(list);

    std::vector<std::string> back;
    loadAutoReplies(back);
    // Every entry writes exactly one line, even an empty one, so the counts match.
    ASSERT_EQ(back.size(), std::size(cases));
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], cases[i].written) << i;
}

// Protection that cannot protect (no key to be had) but opens what the fake sealed.
class BrokenProtection : public FakeDataProtection {
public:
    // An empty result is what the saves below must take as a failure to protect.
    std::string protect(std::string_view) override { return {}; }
};

TEST_F(StorageTest, SecretThatCannotBeProtectedFailsTheSaveAndKeepsTheStoredRecord) {
    // No protection is passed to the saves; which one they use follows from these objects, and the
    // saves are expected to fail once broken exists.
    FakeDataProtection working;
    ZynUser user;
    user.nick = "me";
    user.passwd = "old";
    ZynOption options;
    options.proxies[PROXY_HTTP].passwd = "proxyold";
    ASSERT_TRUE(saveUser(user));
    ASSERT_TRUE(saveOptions(options));

    BrokenProtection broken;
    user.nick = "renamed";
    user.passwd = "new";
    options.proxies[PROXY_HTTP].passwd = "proxynew";
    // Both saves fail whole: the new nick is not stored with an old or missing password.
    EXPECT_FALSE(saveUser(user));
    EXPECT_FALSE(saveOptions(options));
    ZynUser storedUser;
    ZynOption storedOptions;
    ASSERT_TRUE(loadUser(storedUser));
    ASSERT_TRUE(loadOptions(storedOptions));
    EXPECT_EQ(storedUser.nick, "me");
    EXPECT_EQ(storedUser.passwd, "old");
    EXPECT_EQ(storedOptions.proxies[PROXY_HTTP].passwd, "proxyold");

    // Empty secrets need no protection.
    user.passwd.clear();
    options.proxies[PROXY_HTTP].passwd.clear();
    EXPECT_TRUE(saveUser(user));
    EXPECT_TRUE(saveOptions(options));
    ASSERT_TRUE(loadUser(storedUser));
    EXPECT_EQ(storedUser.nick, "renamed");
    EXPECT_EQ(storedUser.passwd, "");
}

// A value skipped for want of room would leave every field behind it read from the
// wrong place: such a record is not stored at all, and the one stored before stays.
TEST_F(StorageTest, RecordWithAValueTooLongForItFailsTheSaveAndKeepsTheStoredOne) {
    FakeDataProtection protection;
    // 4094 bytes of text never fit one record, in any of the record kinds below.
    const std::string tooLong(4094, 'x');  // a text that never fits a record
    ZynContact contact;
    contact.qid = alice;
    contact.nick = "alice";
    // Fields after the nick in the stored contact, which a record with the nick skipped would read
    // from the wrong place.
    contact.flags = CF_REFUSE_MSG | CF_GREET;
    contact.greeting = "hi";
    contact.sounds[0] = "on.wav";
    ZynOption options;
    options.sounds[SOUND_MSG] = "msg.wav";
    options.host = "server.example";
    options.port = 8000;
    options.proxies[PROXY_SOCKS5].host = "proxy.example";
    LayoutRecord layout;
    layout.name = "friends";
    layout.value = 7;
    ASSERT_TRUE(saveContact(contact));
    ASSERT_TRUE(saveOptions(options));
    ASSERT_TRUE(saveFolders(layout));
    // The record file's bytes are kept to check that a refused save leaves the file untouched too.
    ASSERT_TRUE(saveToFile("message.cfg", layout));
    const std::string fileBefore = readFile("message.cfg");

    struct Case {
        const char *what;
        std::function<bool()> save;
    } cases[] = {
        {"contact nick",
         [&] {
             ZynContact renamed = contact;
             renamed.nick = tooLong;
             return saveContact(renamed);
         }},
        {"option sound",
         [&] {
             ZynOption changed = options;
             changed.sounds[SOUND_ONLINE] = tooLong;
             return saveOptions(changed);
         }},
        {"proxy host",
         [&] {
             ZynOption changed = options;
             changed.proxies[PROXY_SOCKS5].host = tooLong;
             changed.proxies[PROXY_HTTP].host = tooLong;
             return saveOptions(changed);
         }},
        {"layout",
         [&] {
             LayoutRecord changed = layout;
             changed.name = tooLong;
             return saveFolders(changed);
         }},
        {"record file",
         [&] {
             LayoutRecord changed = layout;
             changed.name = tooLong;
             return saveToFile("message.cfg", changed);
         }},
        {"message", [&] { return saveMsg(makeMsg(bob, tooLong, MSG_AUTO_REPLY)); }},
    };
    // After each refused save every stored record, the record file and bob's empty history must be
    // as they were before.
    for (const Case &c : cases) {
        EXPECT_FALSE(c.save()) << c.what;
        std::vector<std::unique_ptr<ZynContact>> contacts;
        ASSERT_TRUE(loadContacts(contacts)) << c.what;
        ASSERT_EQ(contacts.size(), 1u) << c.what;
        EXPECT_EQ(contacts[0]->nick, "alice") << c.what;
        EXPECT_EQ(contacts[0]->flags, CF_REFUSE_MSG | CF_GREET) << c.what;
        EXPECT_EQ(contacts[0]->greeting, "hi") << c.what;
        EXPECT_EQ(contacts[0]->sounds[0], "on.wav") << c.what;
        ZynOption storedOptions;
        ASSERT_TRUE(loadOptions(storedOptions)) << c.what;
        EXPECT_EQ(storedOptions.sounds[SOUND_MSG], "msg.wav") << c.what;
        EXPECT_EQ(storedOptions.host, "server.example") << c.what;
        EXPECT_EQ(storedOptions.port, 8000) << c.what;
        EXPECT_EQ(storedOptions.proxies[PROXY_SOCKS5].host, "proxy.example") << c.what;
        LayoutRecord storedLayout;
        ASSERT_TRUE(loadFolders(storedLayout)) << c.what;
        EXPECT_EQ(storedLayout.name, "friends") << c.what;
        EXPECT_EQ(storedLayout.value, 7u) << c.what;
        EXPECT_EQ(readFile("message.cfg"), fileBefore) << c.what;
        EXPECT_TRUE(history(&bob).empty()) << c.what;
    }
}

TEST_F(StorageTest, HistoryReplacedBetweenSavesIsTheOneSavedInto) {
    ASSERT_TRUE(saveMsg(makeMsg(alice, "before")));
    // A copy holding only "before", put back below with a rename so that a new file takes msg.db's
    // place.
    fs::copy_file(path("msg.db"), path("backup.db"));
    ASSERT_TRUE(saveMsg(makeMsg(alice, "lost with the replaced file")));
    fs::rename(path("backup.db"), path("msg.db"));
    // The save after the swap must go into the new file, not the one a kept handle still holds
    // open, so the message between is lost with the old file.
    ASSERT_TRUE(saveMsg(makeMsg(alice, "after")));
    EXPECT_EQ(history(&alice), (std::vector<std::string>{"before", "after"}));
}

// A line longer than the reader takes stays one line: signing in again and again
// neither splits it nor adds an empty account each time.
TEST_F(StorageTest, ALongLineInTheAccountListStaysOneLine) {
    // The 200-digit line is longer than the reader takes in one piece.
    writeFile("config/Talvo.cfg", "4242\n" + std::string(200, '7') + "\n12345\n");
    addAccount(QID(12345));
    addAccount(QID(12345));
    const std::string once = readFile("config/Talvo.cfg");
    addAccount(QID(12345));
    // A third add changes nothing: the long line was neither split nor turned into a new empty
    // account.
    EXPECT_EQ(readFile("config/Talvo.cfg"), once);
    std::vector<QID> accounts;
    loadAccounts(accounts);
    // 12345, 4242 and the long line; only the first two are checked.
    ASSERT_EQ(accounts.size(), 3u);
    EXPECT_EQ(accounts[0], QID(12345));
    EXPECT_EQ(accounts[1], QID(4242));
}

TEST_F(StorageTest, RecentAccountsThatCannotBeReadAreNotRewritten) {
    const std::string list = "4242\n12345\n";
    writeFile("config/Talvo.cfg", list);
    // As root the read would succeed regardless of mode, so the add runs in a child under uid and
    // gid 65534, with ownership handed over first.
    if (geteuid() == 0) {
        // Root reads every file: the writer runs as another user, who may write the
        // list but not read it.
        ASSERT_EQ(chown(path("config").c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(path("config/Talvo.cfg").c_str(), 65534, 65534), 0);
        // Mode 0200: the owner may write the list but not read it.
        ASSERT_EQ(chmod(path("config/Talvo.cfg").c_str(), 0200), 0);
        pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            addAccount(QID(777));
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must exit normally, or the add was never tried.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        ASSERT_EQ(chmod(path("config/Talvo.cfg").c_str(), 0200), 0);
        addAccount(QID(777));
    }
    // Restores read permission so the test itself can read the list.
    chmod(path("config/Talvo.cfg").c_str(), 0600);
    EXPECT_EQ(readFile("config/Talvo.cfg"), list);
}

TEST_F(StorageTest, RecentAccountsMoveTheCurrentOneToTheTop) {
    writeFile("config/Talvo.cfg", "4242\n  12345  \r\n\n99\n");
    addAccount(QID(12345, "10.1.1.1"));
    // The spaced "12345" line is trimmed and matched, removed from below and put on top without
    // its domain; the empty line stays.
    EXPECT_EQ(readFile("config/Talvo.cfg"), "12345\n4242\n\n99\n");
    addAccount(QID(777));
    EXPECT_EQ(readFile("config/Talvo.cfg"), "777\n12345\n4242\n\n99\n");

    std::vector<QID> accounts;
    loadAccounts(accounts);
    std::vector<uint32_t> numbers;
    for (const QID &qid : accounts) {
        numbers.push_back(qid.uin);
        EXPECT_TRUE(qid.domain.empty());
    }
    // The empty line reads as account 0 and every domain is dropped.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{777, 12345, 4242, 0, 99}));
}

TEST_F(StorageTest, RecentAccountsStartWithTheFirstLogin) {
    std::vector<QID> accounts;
    loadAccounts(accounts);
    EXPECT_TRUE(accounts.empty());
    addAccount(QID(5));
    EXPECT_EQ(readFile("config/Talvo.cfg"), "5\n");
    addAccount(QID(5));
    // Adding the account already on top leaves the file as it was.
    EXPECT_EQ(readFile("config/Talvo.cfg"), "5\n");
}

// The reply lists and the recent accounts are read only up to their bounds, and a file
// that is no regular file (it could block the open or never end) is not read at all. The
// account list is written back from what was read: shortened to its bound, or left alone
// when it could not be read.
TEST_F(StorageTest, TextFilesAreReadOnlyUpToTheirBounds) {
    // 20 << 20 is 20971520 bytes, far beyond any bound.
    const std::string lineFeeds(20 << 20, '\n');
    const std::string oneLine(20 << 20, '7');
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        std::vector<std::string> replies;
        std::vector<QID> accounts;
        // The account list after adding 777; none when it stays what it was.
        std::optional<std::string> rewritten;
    } cases[] = {
        {"20 MB of line feeds",
         [&](const std::string &at) { std::ofstream(at, std::ios::binary) << lineFeeds; },
         std::vector<std::string>(kMaxTextListEntries),
         std::vector<QID>(kMaxRecentAccounts, QID(0)),
         "777\n" + std::string(kMaxRecentAccounts - 1, '\n')},
        {"one line of 20 MB",
         [&](const std::string &at) { std::ofstream(at, std::ios::binary) << oneLine; },
         std::vector<std::string>(kMaxTextListEntries, std::string(127, '7')),
         {},
         "777\n"},
        {"a link to /dev/zero",
         [](const std::string &at) { fs::create_symlink("/dev/zero", at); },
         {},
         {},
         std::nullopt},
        {"a FIFO",
         [](const std::string &at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         {},
         {},
         std::nullopt},
    };
    const std::string accountsFile = "config/Talvo.cfg";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        using Load = void (*)(std::vector<std::string> &);
        for (auto [name, load] :
             {std::pair<const char *, Load>{"quickreply.txt", loadQuickReplies},
              std::pair<const char *, Load>{"autoreply.txt", loadAutoReplies}}) {
            // The same file kind is made under each reply-list name in turn and removed before the
            // next.
            c.make(path(name));
            std::vector<std::string> replies;
            load(replies);
            EXPECT_EQ(replies, c.replies) << name;
            fs::remove(path(name));
        }

        c.make(path(accountsFile));
        std::vector<QID> accounts;
        loadAccounts(accounts);
        EXPECT_EQ(accounts, c.accounts);
        // symlink_status looks at the link itself, so a link replaced by a regular file would
        // show.
        const fs::file_type before = fs::symlink_status(path(accountsFile)).type();
        addAccount(QID(777));
        if (c.rewritten) {
            EXPECT_EQ(readFile(accountsFile), *c.rewritten);
        } else {
            EXPECT_EQ(fs::symlink_status(path(accountsFile)).type(), before);
        }
        fs::remove(path(accountsFile));
    }
}

// A reply list is written only into a regular file, and with no more entries than are
// read back.
TEST_F(StorageTest, TextListsAreWrittenOnlyIntoRegularFilesAndWithinTheirBound) {
    std::vector<std::string> many;
    // One entry more than the bound, numbered 0 to kMaxTextListEntries.
    for (size_t i = 0; i <= kMaxTextListEntries; ++i) many.push_back(std::to_string(i));
    saveQuickReplies(many);
    const std::string written = readFile("quickreply.txt");
    // One line feed per written entry, so exactly the bound's worth was written.
    EXPECT_EQ(static_cast<size_t>(std::count(written.begin(), written.end(), '\n')),
              kMaxTextListEntries);

    // The FIFO has a reader, so an open for writing would not wait: still nothing goes in.
    ASSERT_EQ(mkfifo(path("autoreply.txt").c_str(), 0600), 0);
    // O_NONBLOCK lets the reader open without a writer, and once open, a writer's open would not
    // block either.
    const int reader = ::open(path("autoreply.txt").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    saveAutoReplies({"into the pipe"});
    char byte;
    // A read of 0 bytes means no data was in the pipe and no writer held it open.
    EXPECT_EQ(::read(reader, &byte, 1), 0);
    ::close(reader);
}

TEST(StorageTrim, CutsWhiteSpaceOnBothSides) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"", ""},       {"   ", ""},           {"abc", "abc"}, {" \t\v\fabc\r\n", "abc"},
        {"a b", "a b"}, {"\n12345 ", "12345"},
    };
    for (const Case &c : cases) {
        std::string line = c.in;
        // trim works in place and returns a pointer into the same buffer, past the leading white
        // space.
        EXPECT_STREQ(trim(line.data()), c.out) << '"' << c.in << '"';
    }
}

TEST(StorageJournal, ParsesCompleteRecordsOnly) {
    // The eight-byte magic with version '1', then eight header bytes the assertions read as an
    // original size of 0x2000 for a file that existed.
    std::vector<uint8_t> journal = {'T',  'L',  'V', 'J', 'R', 'N', 'L', '1',
                                    0x00, 0x20, 0,   0,   0,   0,   0,   0};
    JournalContents header = parseJournal(journal.data(), journal.size());
    EXPECT_TRUE(header.valid);
    EXPECT_TRUE(header.fileExisted);
    EXPECT_EQ(header.originalSize, 0x2000u);
    EXPECT_TRUE(header.pages.empty());

    // One byte short of a whole header is not a journal.
    EXPECT_FALSE(parseJournal(journal.data(), journal.size() - 1).valid);
    for (uint8_t version : {'2', '3', '5'}) {
        std::vector<uint8_t> other = journal;
        other[7] = version;
        // Versions 2 and 3 parse with this header, 5 does not.
        EXPECT_EQ(parseJournal(other.data(), other.size()).valid, version != '5');
    }
    // Version 4's header adds the operation's number.
    std::vector<uint8_t> numbered = journal;
    numbered[7] = '4';
    EXPECT_FALSE(parseJournal(numbered.data(), numbered.size()).valid);
    numbered.insert(numbered.end(), 8, 0);
    // The operation number adds eight bytes; with them the version 4 header parses.
    EXPECT_TRUE(parseJournal(numbered.data(), numbered.size()).valid);
    std::vector<uint8_t> noFile(journal.begin(), journal.begin() + 8);
    // A size field of all 0xFF bytes marks a file that did not exist before the write.
    noFile.insert(noFile.end(), 8, 0xFF);
    JournalContents absent = parseJournal(noFile.data(), noFile.size());
    EXPECT_TRUE(absent.valid);
    EXPECT_FALSE(absent.fileExisted);

    // A record whose checksum does not match, or that is cut short, ends the list.
    std::vector<uint8_t> bad = journal;
    // A 16-byte record head followed by one byte, which does not pass as a record.
    const uint8_t record[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 'x'};
    bad.insert(bad.end(), std::begin(record), std::end(record));
    EXPECT_TRUE(parseJournal(bad.data(), bad.size()).valid);
    // The bad record ends the list without making the header invalid, so a header with nothing to
    // undo remains.
    EXPECT_TRUE(parseJournal(bad.data(), bad.size()).pages.empty());
}

TEST(StorageJournal, SalvageDumpPairsKeysWithValues) {
    SalvageDumpReader reader;
    struct Line {
        const char *text;
        bool pair;
    } lines[] = {
        {"VERSION=3", false}, {"HEADER=END", false}, {" 31303031", false}, {" 6869", true},
        {" 31303031", false}, {" ", true},           {" 3132", false},     {"DATA=END", false},
        {" 3g", false},       {" 31", false},        {" 4", false},        {" 41", false},
        {" 42", true},
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Line &line : lines) {
        EXPECT_EQ(reader.feedLine(line.text, strlen(line.text)), line.pair) << line.text;
        if (line.pair) pairs.emplace_back(reader.key(), reader.value());
    }
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{
                         {"1001", "hi"}, {"1001", ""}, {"A", "B"}}));
}

// Without a data folder nothing is read or written, and no file appears anywhere (a
// relative name would land in the working folder).
TEST_F(StorageTest, NoDataFolderReadsAndWritesNothing) {
    // An empty data folder, not a missing one: names would be relative to the working folder.
    setDataDir(std::string());
    const fs::path cwd = fs::current_path();
    // The working folder is moved to the test folder, so any file made by a relative name would
    // show in the listing below.
    fs::current_path(dir);
    ZynOption options;
    ZynUser user;
    LayoutRecord layout;
    ZynMsg msg = makeMsg(QID(5), "nowhere");
    std::vector<std::string> replies{"hi"};
    EXPECT_FALSE(saveOptions(options));
    EXPECT_FALSE(saveUser(user));
    EXPECT_FALSE(saveFolders(layout));
    EXPECT_FALSE(saveMsg(msg));
    EXPECT_FALSE(delMsgs(&msg.qid));
    EXPECT_FALSE(saveToFile("message.cfg", layout));
    // Returns nothing; only the listing can show whether it wrote.
    saveAutoReplies(replies);
    EXPECT_FALSE(loadOptions(options));
    std::vector<std::unique_ptr<ZynContact>> contacts;
    EXPECT_FALSE(loadContacts(contacts));
    std::vector<std::string> loaded;
    loadAutoReplies(loaded);
    EXPECT_TRUE(loaded.empty());
    std::vector<std::string> made;
    for (const auto &entry : fs::directory_iterator(dir)) made.push_back(entry.path().filename());
    // The working folder is restored before the assertion, so a failure does not leave it changed.
    fs::current_path(cwd);
    EXPECT_EQ(made, std::vector<std::string>{"config"});
}

// Another account's folder, read while it is not entered: its records come, nothing is
// created, and a write of another program still in progress is neither undone nor read.
TEST_F(StorageTest, PeekReadsAnotherFolderWithoutChangingIt) {
    const std::string other = (dir / "other").string() + "/";
    fs::create_directories(other);
    ZynOption read;
    ZynUser readUser;
    // An empty folder has no account to show, and the peek must not create user.db there.
    EXPECT_FALSE(peekAccount(other, read, readUser));
    EXPECT_TRUE(fs::is_empty(other)) << "no database made";

    setDataDir(other);
    ZynOption options;
    options.flags = OPT_SAVE_PASSWORD;
    ZynUser user;
    user.passwd = "kept";
    ASSERT_TRUE(saveOptions(options));
    // Written through the normal save path with other as the data folder, then the data folder
    // goes back.
    ASSERT_TRUE(saveUser(user));
    setDataDir(dir.string() + "/");
    ASSERT_TRUE(peekAccount(other, read, readUser));
    EXPECT_EQ(read.flags, uint32_t(OPT_SAVE_PASSWORD));
    // The password comes back as stored, through whatever protection the save applied.
    EXPECT_EQ(readUser.passwd, "kept");

    // A journal beside the file: another program is writing it.
    const std::string journal = journalPath(other + "user.db");
    { std::ofstream(journal) << "in progress"; }
    std::ifstream db(other + "user.db", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(db), {}};
    ZynOption untouched;
    // With a journal beside user.db the peek shows nothing, and the journal and the file's bytes
    // stay as they were.
    EXPECT_FALSE(peekAccount(other, untouched, readUser));
    EXPECT_EQ(untouched.flags, 0u);
    EXPECT_TRUE(fs::exists(journal));
    std::ifstream again(other + "user.db", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), bytes);
}

// What another account's folder holds under user.db is read only by the checking reader:
// a file on which the library's verify aborts, a pipe that no one writes, or something
// else than a database shows nothing, and this process goes on.
TEST_F(StorageTest, PeekSurvivesWhatIsNoWholeUserFile) {
    const std::string other = (dir / "other").string() + "/";
    fs::create_directories(other);
    // A corpus input under the fuzz tests; the case name below says what it does to the library's
    // verify.
    std::ifstream crasherIn(TALVO_SOURCE_DIR "/tests/fuzz/corpus/import_msgs/crash_verify_one_byte",
                            std::ios::binary);
    const std::string crasher{std::istreambuf_iterator<char>(crasherIn), {}};
    ASSERT_FALSE(crasher.empty());
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
    };
    const Case cases[] = {
        {"crashes the library's verify",
         [&](const std::string &path) { std::ofstream(path, std::ios::binary) << crasher; }},
        {"a pipe", [](const std::string &path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"text", [](const std::string &path) { std::ofstream(path) << "not a database"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = other + "user.db";
        fs::remove(path);
        c.make(path);
        ZynOption options;
        ZynUser user;
        EXPECT_FALSE(peekAccount(other, options, user));
        // The options record is left at its default when nothing is shown.
        EXPECT_EQ(options.flags, 0u);
    }
}

}  // namespace

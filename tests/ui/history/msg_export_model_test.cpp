/*
 * Checks the history export and backup functions against a real message store kept in a temporary
 * account folder. Messages go in through StoredHistory one second apart from a fixed start, so the
 * timestamps in the plain-text exports (TextExport, WriteOwnerBlock, WriteUserInfo) can be written
 * out exactly under the time zone fixed in SetUp. The backup tests call BackupAll and BackupOwners
 * and read the result back through importMsgs or readHistoryFile. Afterwards they count the
 * entries left in the surrounding folders, so no working file may stay behind. Some tests run a
 * backup in a forked child under a file-size limit, so that a failed or killed write happens
 * outside the test process. Backups are read by an outside reader program set through
 * setHistoryReaderPath, and one test swaps in a script that crashes.
 */
#include "ui/history/msg_export_model.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/history_reader.h"
#include "core/link.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/history/history_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder, an account folder "10001/" as the data folder, one
// known contact, and export texts set so that the expected output is easy to write out.
class MsgExportModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Local time in the exports: China's, whatever the machine's.
        setenv("TZ", "CST-8", 1);
        // tzset makes the C library read TZ again right away. In POSIX form CST-8 is eight hours
        // ahead of UTC, so every later local time in this process is shifted by eight hours.
        tzset();
        // The account folder lies inside the temporary folder, so it is always one of the entries
        // the tests count there.
        account = folder.path() + "/10001/";
        fs::create_directories(account);
        setDataDir(account);
        // Backup files are read by a separate reader program built with the tests; one test points
        // this at another program and then restores it.
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        link.myInfo.nick = "me";
        // Registering alice lets exports show "alice" for key 10002 instead of the bare number.
        link.contacts.push_back(std::make_unique<ZynContact>());
        link.contacts.back()->qid = alice;
        link.contacts.back()->nick = "alice";
        texts.partner = "partner";
        texts.system = "system";
        // Messages export with their own text, so the expected output can be written from the
        // stored strings.
        texts.msgText = [](const ZynMsg &msg) { return msg.text; };
    }

    TempFolder folder;
    std::string account;
    FakeLinkUi ui;
    // link is built from ui, so ui must stay declared above it, because members are initialised in
    // declaration order.
    ZynLink link{ui};
    ExportTexts texts;
    StoredHistory history;
    QID alice{10002};
};

// The cases: a lone LF becomes CR LF, an existing CR LF is not doubled, a trailing LF converts
// too, and a CR with no LF after it is left as it is.
TEST_F(MsgExportModelTest, EveryLineBreakIsOneCrLf) {
    struct Case {
        std::string in, out;
    } cases[] = {{"a\nb", "a\r\nb"},
                 {"a\r\nb", "a\r\nb"},
                 {"a\r\n\r\nb\n", "a\r\n\r\nb\r\n"},
                 {"lone\rcr", "lone\rcr"}};
    for (const Case &c : cases) {
        TextExport file;
        file.write(c.in);
        EXPECT_EQ(file.bytes(), c.out) << c.in;
    }
    // A CR at the end of one piece and the LF at the start of the next are one break.
    TextExport split;
    // TextExport must remember that the last byte it wrote was a CR, or the LF arriving in the
    // next write would gain a CR of its own.
    split.write("a\r");
    split.write("\nb");
    EXPECT_EQ(split.bytes(), "a\r\nb");
}

// Messages one to three are alice's, and the second of them was sent by us (flags 0). The fourth
// is the system account's, and the fifth is an MSG_ADDED record from 10009 with no text. Key 12345
// has nothing stored.
TEST_F(MsgExportModelTest, OwnerBlocksNameTheSendersAndTheSystemRecordsTheirOwn) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "hello")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "two\r\nlines", 0)));
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "bye")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(SYSTEM_UIN), "notice")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(10009), "", MSG_FLAG_INCOMING, MSG_ADDED)));
    TextExport file;
    // Three blocks in a row: a known contact, the system owner, and a party with no messages and
    // no contact.
    WriteOwnerBlock(file, link, MsgOwner::Party("10002"), texts);
    WriteOwnerBlock(file, link, MsgOwner::System(), texts);
    WriteOwnerBlock(file, link, MsgOwner::Party("12345"), texts);
    const std::string dashes(50, '-');
    // Each block is a header of 50 dashes naming the key and the contact's nick, or the number
    // itself when the contact is unknown. Then, for each message, come the local time, two spaces,
    // the sender and the text on its own line, followed by a blank line. One more CR LF closes the
    // block. Incoming messages name the contact and outgoing ones link.myInfo.nick. The system
    // block names its senders by number and holds both the SYSTEM_UIN notice and the MSG_ADDED
    // record.
    EXPECT_EQ(file.bytes(), dashes + "\r\npartner:10002(alice)\r\n" + dashes + "\r\n" +
                                "2023-11-15 06:13:20  alice\r\nhello\r\n\r\n"
                                "2023-11-15 06:13:21  me\r\ntwo\r\nlines\r\n\r\n"
                                "2023-11-15 06:13:22  alice\r\nbye\r\n\r\n"
                                "\r\n" +
                                dashes + "\r\npartner:system\r\n" + dashes + "\r\n" +
                                "2023-11-15 06:13:23  10000\r\nnotice\r\n\r\n"
                                "2023-11-15 06:13:24  10009\r\n\r\n\r\n"
                                "\r\n" +
                                dashes + "\r\npartner:12345(12345)\r\n" + dashes + "\r\n\r\n");
}

TEST_F(MsgExportModelTest, UserInformationWritesThePickListEntriesOrTheCode) {
    ContactInfo info;
    info.qid = QID(10002);
    info.nick = "alice";
    info.age = 30;
    info.gender = 1;
    // Nine lies outside the one-entry blood list, so the code itself is written (line L12). Gender
    // 1 does have an entry and comes out as "male" (line L3).
    info.blood = 9;
    info.city = "city";
    for (size_t i = 0; i < texts.infoLabels.size(); ++i)
        texts.infoLabels[i] = "L" + std::to_string(i);
    texts.genders = {"secret", "male"};
    texts.bloods = {"A"};
    TextExport file;
    WriteUserInfo(file, info, texts);
    const std::string dashes(50, '-');
    // Each field is written as label, a space, the value and a blank line. Fields left unfilled
    // still get their label with nothing after it. The block uses the same header as a message
    // block and ends with one more CR LF.
    EXPECT_EQ(file.bytes(), dashes + "\r\npartner:10002(alice)\r\n" + dashes + "\r\n" +
                                "L0 10002\r\n\r\nL1 alice\r\n\r\nL2 30\r\n\r\nL3 male\r\n\r\n"
                                "L4 \r\n\r\nL5 \r\n\r\nL6 city\r\n\r\nL7 \r\n\r\nL8 \r\n\r\n"
                                "L9 \r\n\r\nL10 \r\n\r\nL11 \r\n\r\nL12 9\r\n\r\nL13 \r\n\r\n"
                                "L14 \r\n\r\nL15 \r\n\r\nL16 \r\n\r\n\r\n");
}

TEST_F(MsgExportModelTest, BackUpAllThenImportIntoAFreshAccountGivesTheSameMessages) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "one")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "two", 0)));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(SYSTEM_UIN), "notice")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(0), "to everyone", 0)));
    std::string backup = folder.path() + "/all.bak";
    // A file already at the path must not stop the full backup from writing there.
    std::ofstream(backup) << "an older backup";
    ASSERT_EQ(BackupAll(backup), BackupResult::Written);
    // Nothing of ours is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);

    // A second account folder, made the data folder, is a fresh install. The import must restore
    // every key, including the system key and the broadcasts' key "0".
    std::string fresh = folder.path() + "/10002/";
    fs::create_directories(fresh);
    setDataDir(fresh);
    ASSERT_TRUE(importMsgs(backup));
    EXPECT_EQ(StoredHistory::texts("10002"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(StoredHistory::texts(kSysMsgKey), (std::vector<std::string>{"notice"}));
    EXPECT_EQ(StoredHistory::texts("0"), (std::vector<std::string>{"to everyone"}));
}

TEST_F(MsgExportModelTest, AFailedBackUpAllKeepsTheOldBackup) {
    // Enough messages that the new backup outgrows the file size the child may write.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(history.store(StoredHistory::Msg(alice, std::string(1000, 'x'))));
    std::string backup = folder.path() + "/all.bak";
    std::ofstream(backup) << "the old backup";
    // The backup runs in a forked child, so the file-size limit and the ignored signal stay out of
    // the test process. The child reports BackupAll's result as its exit code.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root ignores permission bits, so the write is made to fail by its size.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 64 KiB against about 200 KB of messages, so the write fails partway
        // through.
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit ends the child without running atexit handlers or static destructors, so the
        // forked copy of the test program tears nothing down a second time.
        _exit(static_cast<int>(BackupAll(backup)));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(BackupResult::Failed));
    // A failed full backup leaves the earlier file byte for byte. The two entries counted next are
    // the account folder and all.bak, so no working file is left, and the store still holds all
    // 200 messages.
    EXPECT_EQ(ReadFile(backup), "the old backup");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
    EXPECT_EQ(StoredHistory::texts("10002").size(), 200u);
}

TEST_F(MsgExportModelTest, TheAccountsOwnDatabasesAreRefusedWhateverTheirName) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "kept")));
    ASSERT_TRUE(saveUser(link.myInfo));
    // A link with an ordinary backup name that points at msg.db must still be refused.
    fs::create_symlink(account + "msg.db", folder.path() + "/history.bak");
    for (const std::string &path : {account + "msg.db", account + "user.db",
                                    folder.path() + "/history.bak", account + "../10001/msg.db"}) {
        // The paths are the message store, the user store written by saveUser above, the link, and
        // a path that reaches msg.db through "..". Refusal goes by the file the path reaches, not
        // by how the path is spelled.
        EXPECT_TRUE(IsAccountDatabase(path)) << path;
        // Both the full and the selective backup refuse, so neither writes over an account
        // database.
        EXPECT_EQ(BackupAll(path), BackupResult::Refused) << path;
        EXPECT_EQ(BackupOwners(path, {}), BackupResult::Refused) << path;
    }
    EXPECT_FALSE(IsAccountDatabase(folder.path() + "/other.bak"));
    EXPECT_EQ(StoredHistory::texts("10002"), (std::vector<std::string>{"kept"}));
    ZynUser user;
    // Both databases still load after all the refusals, so none of the calls touched them.
    EXPECT_TRUE(loadUser(user));
}

TEST_F(MsgExportModelTest, NothingToBackUp) {
    std::string backup = folder.path() + "/all.bak";
    std::ofstream(backup) << "old";
    // With no messages stored the result is Nothing, and the file that was at the path is gone
    // afterwards.
    EXPECT_EQ(BackupAll(backup), BackupResult::Nothing);
    EXPECT_FALSE(fs::exists(backup));
    MsgOwner empty = MsgOwner::Party("10002");
    // An owner with no messages also counts as nothing to back up, and again no file is left at
    // the path.
    EXPECT_EQ(BackupOwners(backup, {&empty}), BackupResult::Nothing);
    EXPECT_FALSE(fs::exists(backup));
}

TEST_F(MsgExportModelTest, BackingUpSelectedOwnersAddsToAnExistingBackup) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "alice's")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(0), "broadcast", 0)));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(SYSTEM_UIN), "notice")));
    MsgOwner aliceOwner = MsgOwner::Party("10002");
    MsgOwner zero = MsgOwner::Party("0");
    MsgOwner system = MsgOwner::System();
    std::string backup = folder.path() + "/some.bak";
    ASSERT_EQ(BackupOwners(backup, {&aliceOwner}), BackupResult::Written);
    // The second call adds to the file the first call made; the broadcasts' key and the system
    // owner join alice's key.
    ASSERT_EQ(BackupOwners(backup, {&zero, &system}), BackupResult::Written);
    // Once all three owners are deleted the backup is the only copy, so the import must bring back
    // each of them.
    DeleteOwners({&aliceOwner, &zero, &system});
    EXPECT_TRUE(StoredHistory::texts("10002").empty());
    ASSERT_TRUE(importMsgs(backup));
    EXPECT_EQ(StoredHistory::texts("10002"), (std::vector<std::string>{"alice's"}));
    EXPECT_EQ(StoredHistory::texts("0"), (std::vector<std::string>{"broadcast"}));
    EXPECT_EQ(StoredHistory::texts(kSysMsgKey), (std::vector<std::string>{"notice"}));
}

// The backup's own pairs come first, in their order, and the new messages go in front of
// those under their key: newest first, as in msg.db.
TEST_F(MsgExportModelTest, BackingUpSelectedKeepsTheBackupsOrderWithTheNewMessagesInFront) {
    QID bob(10003);
    for (const char *text : {"a1", "a2"})
        ASSERT_TRUE(history.store(StoredHistory::Msg(alice, text)));
    for (const char *text : {"b1", "b2"}) ASSERT_TRUE(history.store(StoredHistory::Msg(bob, text)));
    MsgOwner aliceOwner = MsgOwner::Party("10002");
    MsgOwner bobOwner = MsgOwner::Party("10003");
    std::string backup = folder.path() + "/some.bak";
    ASSERT_EQ(BackupOwners(backup, {&aliceOwner, &bobOwner}), BackupResult::Written);
    // With alice's first two messages gone from the store, the second backup has only a3 and a4 to
    // add for her.
    DeleteOwners({&aliceOwner});
    for (const char *text : {"a3", "a4"})
        ASSERT_TRUE(history.store(StoredHistory::Msg(alice, text)));

    ASSERT_EQ(BackupOwners(backup, {&aliceOwner}), BackupResult::Written);
    std::vector<HistoryRecord> records;
    ASSERT_EQ(readHistoryFile(backup, records), HistoryRead::Read);
    std::map<std::string, std::vector<std::string>> stored;
    for (const HistoryRecord &record : records) {
        ZynMsg msg;
        // Each record's value is a message in the store's binary form; DBInStream over those bytes
        // lets ZynMsg::load rebuild it.
        DBInStream in(reinterpret_cast<const uint8_t *>(record.value.data()), record.value.size());
        msg.load(in);
        stored[record.key].push_back(msg.text);
    }
    // Trace: the file held a2, a1 under 10002, newest first. The new a4 and a3 go in front, giving
    // a4, a3, a2, a1. Bob's pairs, not part of this backup, stay as they were.
    EXPECT_EQ(stored["10002"], (std::vector<std::string>{"a4", "a3", "a2", "a1"}));
    EXPECT_EQ(stored["10003"], (std::vector<std::string>{"b2", "b1"}));
    EXPECT_EQ(stored.size(), 2u);
    // Nothing of ours is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

// A file the reader cannot read whole (or a reader that dies on it) is refused as it is:
// nothing is added, nothing written over it or left beside it.
TEST_F(MsgExportModelTest, BackingUpSelectedOverADamagedFileRefusesAndLeavesIt) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "one")));
    MsgOwner aliceOwner = MsgOwner::Party("10002");
    const std::string healthy = folder.path() + "/healthy.bak";
    // A real backup gives the damaged cases true bytes to start from.
    ASSERT_EQ(BackupOwners(healthy, {&aliceOwner}), BackupResult::Written);
    const std::string whole = ReadFile(healthy);
    // Every page's count of entries (bytes 20 and 21 of its header) made wrong.
    std::string flipped = whole;
    // From the second 4096-byte page on, byte 20 of each page is XORed with a fixed mask. The
    // first page is left alone.
    for (size_t page = 4096; page + 22 <= flipped.size(); page += 4096) flipped[page + 20] ^= 0x5A;
    const std::string dies = folder.path() + "/dies.sh";
    // A reader script that kills itself with SIGSEGV, so that a crashing reader is handled like a
    // file it cannot read.
    std::ofstream(dies) << "#!/bin/sh\nkill -SEGV $$\n";
    fs::permissions(dies, fs::perms::owner_all);
    struct Case {
        const char *name;
        std::string bytes;
        std::string reader;
    } cases[] = {
        {"a text file", "not a backup", TALVO_HISTORY_READER_PATH},
        {"a cut backup", whole.substr(0, whole.size() / 2), TALVO_HISTORY_READER_PATH},
        {"damaged pages", flipped, TALVO_HISTORY_READER_PATH},
        {"a reader that dies on it", whole, dies},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = folder.path() + "/chosen.bak";
        std::ofstream(chosen, std::ios::binary) << c.bytes;
        // The reader is swapped before each case and the real one restored at the end of the loop,
        // so later cases and tests use the real reader.
        setHistoryReaderPath(c.reader);
        EXPECT_EQ(BackupOwners(chosen, {&aliceOwner}), BackupResult::Unreadable);
        EXPECT_TRUE(ReadFile(chosen) == c.bytes);
        // The four entries are the account folder, healthy.bak, dies.sh and chosen.bak; any fifth
        // entry would be a working file left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  4);
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
    }
    // The refused backups leave the store as it was.
    EXPECT_EQ(StoredHistory::texts("10002"), (std::vector<std::string>{"one"}));
}

// A link chosen as the backup is written through: the file it names gets the backup, made
// beside that file, and the link stays a link.
TEST_F(MsgExportModelTest, BackingUpOntoALinkWritesTheFileItNames) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "one")));
    MsgOwner aliceOwner = MsgOwner::Party("10002");
    const std::string elsewhere = folder.path() + "/elsewhere";
    fs::create_directories(elsewhere);
    struct Case {
        const char *name;
        std::string link;   // the chosen name
        std::string names;  // what the link holds
        std::string file;   // the file the backup must end in
    } cases[] = {
        {"beside it", folder.path() + "/near.bak", "near-target.bak",
         folder.path() + "/near-target.bak"},
        {"in another folder", folder.path() + "/far.bak", elsewhere + "/far-target.bak",
         elsewhere + "/far-target.bak"},
        {"through a second link", folder.path() + "/chain.bak", "elsewhere/chain-link.bak",
         elsewhere + "/chain-target.bak"},
    };
    // The third case's link leads to this second link, which names chain-target.bak relative to
    // its own folder, so two links are followed.
    fs::create_symlink("chain-target.bak", elsewhere + "/chain-link.bak");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first target is relative to the link's folder, the second is absolute, and the third
        // is relative and leads to the second link.
        fs::create_symlink(c.names, c.link);
        // Entries of both folders are counted together, so a file left in either one shows.
        const auto beside = [&] {
            return std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()) +
                   std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator());
        };
        // This count is taken after the link exists, so the one new entry expected is the target
        // file.
        const auto before = beside();
        // A missing file is made; an existing one, added to (selected) or replaced (all).
        ASSERT_EQ(BackupOwners(c.link, {&aliceOwner}), BackupResult::Written);
        // Two selective backups of the same single message leave two records, which shows that the
        // second backup added to the first.
        ASSERT_EQ(BackupOwners(c.link, {&aliceOwner}), BackupResult::Written);
        EXPECT_TRUE(fs::is_symlink(c.link));
        std::vector<HistoryRecord> records;
        ASSERT_EQ(readHistoryFile(c.file, records), HistoryRead::Read);
        EXPECT_EQ(records.size(), 2u);
        // A full backup replaces the file, so the one stored message is one record again.
        ASSERT_EQ(BackupAll(c.link), BackupResult::Written);
        EXPECT_TRUE(fs::is_symlink(c.link));
        records.clear();
        ASSERT_EQ(readHistoryFile(c.file, records), HistoryRead::Read);
        EXPECT_EQ(records.size(), 1u);
        // The file it names is new; nothing else is left in either folder.
        EXPECT_EQ(beside(), before + 1);
    }
    // A link that names itself cannot be resolved: the backup fails and the link stays a link.
    fs::create_symlink("loop.bak", folder.path() + "/loop.bak");
    EXPECT_EQ(BackupAll(folder.path() + "/loop.bak"), BackupResult::Failed);
    EXPECT_TRUE(fs::is_symlink(folder.path() + "/loop.bak"));
}

// A backup killed half-way leaves its folder; this program, started before it, keeps it, and
// a backup of a later one (the folder then older than that program) takes it away.
TEST_F(MsgExportModelTest, WhatAKilledBackupLeftGoesAtTheNextProgramsBackup) {
    // About 200 KB of messages, so the write is still under way when the limit below is reached.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(history.store(StoredHistory::Msg(alice, std::string(1000, 'x'))));
    const std::string backup = folder.path() + "/all.bak";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed by its file size limit in the middle of the write.
        rlimit none{0, 0};
        // Core dumps are off, so the child's death by signal leaves no core file behind.
        setrlimit(RLIMIT_CORE, &none);
        rlimit limit{64 * 1024, 64 * 1024};
        // SIGXFSZ keeps its default action here, so reaching 64 KiB kills the child in the middle
        // of the write and _exit(0) is never reached.
        setrlimit(RLIMIT_FSIZE, &limit);
        BackupAll(backup);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only death by SIGXFSZ proves that the backup was cut off, rather than finished or failed
    // with a result.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    // Working folders start with ".talvo-backup-"; the killed child must have left exactly one.
    std::vector<fs::path> left;
    for (const auto &entry : fs::directory_iterator(folder.path()))
        if (entry.path().filename().string().rfind(".talvo-backup-", 0) == 0)
            left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u);

    // The folder was made after this test program started, so this backup leaves it in place.
    ASSERT_EQ(BackupAll(backup), BackupResult::Written);
    EXPECT_TRUE(fs::exists(left[0]));
    // A time long before the program's start is set on each file in the folder and then on the
    // folder itself, so the whole leftover looks older than this program.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    for (const auto &entry : fs::directory_iterator(left[0]))
        ASSERT_EQ(utimensat(AT_FDCWD, entry.path().c_str(), old, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, left[0].c_str(), old, 0), 0);
    // The leftover is now older than the program, so this backup removes it. What remains is the
    // account folder and all.bak.
    ASSERT_EQ(BackupAll(backup), BackupResult::Written);
    EXPECT_FALSE(fs::exists(left[0]));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

// A folder a killed backup left beside the file goes at the next backup there, and only
// when nothing in it can be anyone else's.
TEST_F(MsgExportModelTest, ABackupRemovesOnlyWhatAKilledBackupLeftBesideIt) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "one")));
    MsgOwner aliceOwner = MsgOwner::Party("10002");
    const std::string backup = folder.path() + "/some.bak";
    // Long before this program started, and long after.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    // An hour ahead of now, so entries with these times look as if they were made after this
    // program started.
    const timespec later[2] = {{time(nullptr) + 3600, 0}, {time(nullptr) + 3600, 0}};
    struct Entry {
        std::string name;  // a file, or a folder when it ends in '/'
        const timespec *times;
    };
    struct Case {
        const char *name;
        std::string folder;
        std::vector<Entry> inside;
        const timespec *folderTimes;
        bool removed;
    } cases[] = {
        {"a half-written backup", ".talvo-backup-a1B2c3", {{"backup.bak", old}}, old, true},
        {"a half-written backup and its journal",
         ".talvo-backup-z9Y8x7",
         {{"backup.bak", old}, {"backup.bak-journal", old}},
         old,
         true},
        {"an empty one", ".talvo-backup-d4E5f6", {}, old, true},
        {"with another file too",
         ".talvo-backup-g7H8i9",
         {{"backup.bak", old}, {"notes.txt", old}},
         old,
         false},
        {"with a folder for the backup",
         ".talvo-backup-j1K2l3",
         {{"backup.bak/", old}},
         old,
         false},
        {"made after this program started",
         ".talvo-backup-m4N5o6",
         {{"backup.bak", old}},
         later,
         false},
        {"its backup written after this program started",
         ".talvo-backup-p7Q8r9",
         {{"backup.bak", later}},
         old,
         false},
        {"another name", ".talvo-backup-a1b2c", {{"backup.bak", old}}, old, false},
        {"a longer name", ".talvo-backup-s1T2u3v4", {}, old, false},
    };
    for (const Case &c : cases) {
        const fs::path at = fs::path(folder.path()) / c.folder;
        fs::create_directory(at);
        for (const Entry &entry : c.inside) {
            const fs::path inside = at / entry.name;
            if (entry.name.back() == '/') {
                fs::create_directory(inside);
            } else {
                std::ofstream(inside) << "partial";
            }
            // Each entry gets its times right after it is made.
            ASSERT_EQ(utimensat(AT_FDCWD, inside.c_str(), entry.times, 0), 0);
        }
        // The folder's times are set after its entries, because making them changed the folder's
        // modification time.
        ASSERT_EQ(utimensat(AT_FDCWD, at.c_str(), c.folderTimes, 0), 0);
    }
    // A link by one of our names to an old folder of ours is not ours.
    fs::create_directory(folder.path() + "/kept");
    std::ofstream(folder.path() + "/kept/backup.bak") << "partial";
    for (const char *name : {"/kept/backup.bak", "/kept"}) {
        ASSERT_EQ(utimensat(AT_FDCWD, (folder.path() + name).c_str(), old, 0), 0);
    }
    // This link has a name of the right form, and its target is old and holds only backup.bak. It
    // must still be kept, together with its target.
    fs::create_directory_symlink("kept", folder.path() + "/.talvo-backup-w5X6y7");

    // One backup beside these folders decides every case at once.
    ASSERT_EQ(BackupOwners(backup, {&aliceOwner}), BackupResult::Written);
    for (const Case &c : cases) {
        // A folder is removed only when its name is the prefix plus six characters, its times are
        // before the program's start, and it holds nothing or a single backup.bak file, with or
        // without its -journal. Any other file, a folder named backup.bak, a newer time on the
        // folder or its file, or a name of five or eight characters keeps it.
        EXPECT_EQ(fs::exists(fs::path(folder.path()) / c.folder), !c.removed) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(folder.path() + "/.talvo-backup-w5X6y7"));
    EXPECT_TRUE(fs::exists(folder.path() + "/kept/backup.bak"));
}

TEST_F(MsgExportModelTest, DeletingTheBroadcastsNodeKeepsTheSystemMessages) {
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(0), "broadcast", 0)));
    ASSERT_TRUE(history.store(StoredHistory::Msg(QID(SYSTEM_UIN), "notice")));
    ASSERT_TRUE(history.store(StoredHistory::Msg(alice, "alice's")));
    MsgOwner zero = MsgOwner::Party("0");
    // Key "0" holds the broadcasts; deleting it must leave the system messages, stored under
    // kSysMsgKey, and alice's key.
    DeleteOwners({&zero});
    EXPECT_TRUE(StoredHistory::texts("0").empty());
    EXPECT_EQ(StoredHistory::texts(kSysMsgKey), (std::vector<std::string>{"notice"}));
    EXPECT_EQ(StoredHistory::texts("10002"), (std::vector<std::string>{"alice's"}));
}

}  // namespace

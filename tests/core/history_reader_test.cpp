#include "core/history_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <thread>

#include "core/account_history.h"
#include "core/records.h"
#include "core/storage.h"
#include "core/storage_journal.h"
#include "core/user_files.h"
#include "platform/child_process.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/temp_folder.h"

// Berkeley DB's verify keeps some of what it allocated when it meets a damaged file.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libdb-5.3.so\n";
}

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

ZynMsg textMsg(const QID &qid, const std::string &text) {
    ZynMsg msg;
    msg.type = MSG_TEXT;
    msg.qid = qid;
    msg.when = 1700000000;
    msg.text = text;
    return msg;
}

std::vector<std::string> history(const std::string &key) {
    std::list<std::unique_ptr<ZynMsg>> msgs;
    loadKeyMsgs(key, msgs, 0);
    std::vector<std::string> texts;
    for (const auto &msg : msgs) texts.push_back(msg->text);
    return texts;
}

std::string stream(const std::vector<HistoryRecord> &records) {
    std::string bytes;
    for (const HistoryRecord &r : records)
        bytes += historyRecordFrame(r.key.data(), r.key.size(), r.value.data(), r.value.size());
    return bytes + historyEndFrame(records.size());
}

TEST(HistoryStreamParser, TakesTheStreamInAnyPieces) {
    const std::vector<HistoryRecord> records = {
        {"10002", "first"}, {"", ""}, {"k", std::string(70000, 'v')}};
    // A second salvage's count is the one that holds.
    const std::string bytes = historyProgressFrame(5) + historyKeptFrame("/a/msg.db.damaged") +
                              historyRebuiltFrame(uint64_t{1} << 40) + historyProgressFrame(70000) +
                              historyRebuiltFrame(25867) + stream(records);
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, bytes.size()}) {
        SCOPED_TRACE(piece);
        HistoryStreamParser parser;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            size_t size = std::min(piece, bytes.size() - at);
            ASSERT_TRUE(parser.feed(reinterpret_cast<const uint8_t *>(bytes.data()) + at, size));
            EXPECT_EQ(parser.complete(), at + size == bytes.size());
        }
        EXPECT_EQ(parser.progress(), 70000u);
        EXPECT_EQ(parser.keptPaths(), std::vector<std::string>{"/a/msg.db.damaged"});
        EXPECT_EQ(parser.rebuiltPairs(), 25867u);
        ASSERT_EQ(parser.records().size(), records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(parser.records()[i].key, records[i].key);
            EXPECT_EQ(parser.records()[i].value, records[i].value);
        }
    }
}

TEST(HistoryStreamParser, RefusesWhatNoReaderWrites) {
    const std::string one = historyRecordFrame("k", 1, "v", 1);
    std::string huge = one;
    huge[4] = '\x02';  // a key of 32 MiB
    struct Case {
        const char *name;
        std::string bytes;
        bool malformed;
    };
    const Case cases[] = {
        {"nothing yet", "", false},
        {"cut inside a record", one.substr(0, 7), false},
        {"records without the end", one + one, false},
        {"end counting more records", one + historyEndFrame(2), true},
        {"end counting fewer records", one + one + historyEndFrame(1), true},
        {"unknown frame", "X" + one, true},
        {"key longer than any record", huge, true},
        {"bytes after the end", one + historyEndFrame(1) + "R", true},
        {"progress after the end", one + historyEndFrame(1) + historyProgressFrame(1), true},
        {"kept path cut short", historyKeptFrame("/a/b").substr(0, 7), false},
        {"rebuilt count cut short", historyRebuiltFrame(7).substr(0, 8), false},
        {"rebuilt count after the end", one + historyEndFrame(1) + historyRebuiltFrame(1), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStreamParser parser;
        parser.feed(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(parser.malformed(), c.malformed);
        EXPECT_FALSE(parser.complete());
    }
}

class HistoryReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder.path() + "/config");
        account = folder.path() + "/";
        setDataDir(account);
        setConfigDir(folder.path() + "/config/");
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        setHistoryReaderTimeLimit(kHistoryReaderTimeLimitMs);
    }
    void TearDown() override {
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        setHistoryReaderTimeLimit(kHistoryReaderTimeLimitMs);
    }

    // A reader of the test's making: a shell script with body.
    std::string fakeReader(const std::string &name, const std::string &body) {
        std::string path = folder.path() + "/" + name;
        writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0700);
        return path;
    }

    // A backup of alice's three messages and one of bob's, written by the program.
    std::string makeBackup() {
        for (const char *text : {"a1", "a2", "a3"}) EXPECT_TRUE(saveMsg(textMsg(alice, text)));
        EXPECT_TRUE(saveMsg(textMsg(bob, "b1")));
        std::string backup = folder.path() + "/backup.bak";
        EXPECT_TRUE(exportMsgs(backup, &alice));
        EXPECT_TRUE(exportMsgs(backup, &bob));
        return backup;
    }

    TempFolder folder;
    FakeDataProtection protection;
    std::string account;
    QID alice{1001};
    QID bob{1002};
};

TEST_F(HistoryReaderTest, ReadsEveryPairInTheFilesOrderAndWritesNothing) {
    const std::string backup = makeBackup();
    const std::string before = readFile(backup);
    std::vector<HistoryRecord> records;
    ASSERT_EQ(readHistoryFile(backup, records), HistoryRead::Read);
    std::vector<std::string> aliceTexts;
    for (const HistoryRecord &record : records) {
        if (record.key != "1001") continue;
        ZynMsg msg;
        DBInStream in(reinterpret_cast<const uint8_t *>(record.value.data()), record.value.size());
        msg.load(in);
        aliceTexts.push_back(msg.text);
    }
    EXPECT_EQ(records.size(), 4u);
    EXPECT_EQ(aliceTexts, (std::vector<std::string>{"a3", "a2", "a1"}));  // newest first
    EXPECT_EQ(readFile(backup), before);
    EXPECT_EQ(fs::directory_iterator(folder.path() + "/config"), fs::directory_iterator());
}

TEST_F(HistoryReaderTest, WhatIsNoWholeHistoryIsDamagedAndAReaderThatFailsIsFailed) {
    const std::string backup = makeBackup();
    writeFile(folder.path() + "/text.bak", "not a database");
    std::string cut = readFile(backup);
    writeFile(folder.path() + "/cut.bak", cut.substr(0, cut.size() / 2));
    struct Case {
        const char *name;
        std::string reader;
        std::string file;
        HistoryRead result;
    };
    const Case cases[] = {
        {"text file", TALVO_HISTORY_READER_PATH, folder.path() + "/text.bak", HistoryRead::Damaged},
        {"cut file", TALVO_HISTORY_READER_PATH, folder.path() + "/cut.bak", HistoryRead::Damaged},
        {"missing file", TALVO_HISTORY_READER_PATH, folder.path() + "/none.bak",
         HistoryRead::Damaged},
        {"reader killed by a signal", fakeReader("dies", "kill -SEGV $$"), backup,
         HistoryRead::Failed},
        {"reader ending with half a stream", fakeReader("half", "printf 'R\\001\\000\\000\\000k'"),
         backup, HistoryRead::Failed},
        {"reader whose stream has no end",
         fakeReader("noend", "printf 'R\\000\\000\\000\\000\\000\\000\\000\\000'"), backup,
         HistoryRead::Failed},
        {"no reader", folder.path() + "/missing-reader", backup, HistoryRead::NotStarted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setHistoryReaderPath(c.reader);
        std::vector<HistoryRecord> records;
        EXPECT_EQ(readHistoryFile(c.file, records), c.result);
        EXPECT_TRUE(records.empty());
    }
}

// The time limit is on a reader that stops sending: one that reports progress may take
// longer than the limit, one that falls silent is killed at it.
TEST_F(HistoryReaderTest, AReaderIsKilledWhenItStopsMakingProgressNotWhenItTakesLong) {
    const std::string backup = makeBackup();
    const std::string progress = folder.path() + "/progress.frame";
    writeFile(progress, historyProgressFrame(1));
    writeFile(folder.path() + "/whole.stream", stream({{"1001", "v"}}));
    struct Case {
        const char *name;
        std::string body;
        HistoryRead result;
    };
    const Case cases[] = {
        {"reports progress for a second",
         "for i in 1 2 3 4 5 6 7 8 9 10; do cat " + progress + "; sleep 0.1; done\ncat " +
             folder.path() + "/whole.stream",
         HistoryRead::Read},
        {"hangs", "exec sleep 30", HistoryRead::Failed},
        {"reports progress, then hangs", "cat " + progress + "; exec sleep 30",
         HistoryRead::Failed},
    };
    setHistoryReaderTimeLimit(400);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setHistoryReaderPath(fakeReader("reader", c.body));
        auto start = std::chrono::steady_clock::now();
        std::vector<HistoryRecord> records;
        EXPECT_EQ(readHistoryFile(backup, records), c.result);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

// A check goes through a history several ways, and a damaged one through a salvage's
// passes and rebuild besides: it tells the program it still works all along, so that a
// limit well under what a check of many keys takes stops none of its steps. The limit
// leaves a few progress periods: between two reports of the library's verify, or over
// one sync of a busy disk, a loaded machine may spend more than one.
TEST_F(HistoryReaderTest, ACheckReportsProgressThroughEveryStep) {
    std::vector<HistoryRecord> stored;
    for (uint32_t uin = 2000; uin < 42000; ++uin) {
        for (int i = 0; i < 3; ++i) {
            DBOutStream out;
            textMsg(QID(uin), "message " + std::to_string(i)).save(out);
            stored.push_back(
                {QID(uin).toString(), std::string(out.data(), out.data() + out.size())});
        }
    }
    const std::string history = account + "msg.db";
    ASSERT_TRUE(appendHistoryRecords(history, stored));
    const std::string whole = readFile(history);
    setHistoryReaderTimeLimit(4 * kReaderProgressMs);
    EXPECT_EQ(checkHistoryFile(history).outcome, HistoryCheck::Whole);

    writeFile(history, whole.substr(0, whole.size() * 2 / 3));
    const FileCheck salvaged = checkHistoryFile(history);
    EXPECT_EQ(salvaged.outcome, HistoryCheck::Salvaged);
    EXPECT_GT(salvaged.keptPairs, stored.size() / 2);
}

// history of one-character messages (the most frames for its size) is read whole, and a
// reader that sends well-formed records without end is stopped and counted as damaged.
TEST_F(HistoryReaderTest, AStreamPastWhatTheFileCouldGiveIsDamaged) {
    // Large enough that the stream passes the bound's fixed megabyte.
    std::vector<HistoryRecord> stored;
    auto add = [&stored](const QID &qid, const std::string &text) {
        DBOutStream out;
        textMsg(qid, text).save(out);
        stored.push_back({qid.toString(), std::string(out.data(), out.data() + out.size())});
    };
    for (int i = 0; i < 40000; ++i) add(alice, "a");
    for (uint32_t uin = 2000; uin < 22000; ++uin) add(QID(uin), "b");
    const std::string history = account + "msg.db";
    ASSERT_TRUE(appendHistoryRecords(history, stored));
    std::vector<HistoryRecord> records;
    ASSERT_EQ(readHistoryFile(history, records), HistoryRead::Read);
    EXPECT_EQ(records.size(), stored.size());

    std::string many;
    while (many.size() < (1u << 20)) many += historyRecordFrame("1001", 4, "a", 1);
    writeFile(folder.path() + "/many.stream", many);
    setHistoryReaderPath(
        fakeReader("endless", "while :; do cat " + folder.path() + "/many.stream; done"));
    auto start = std::chrono::steady_clock::now();
    records.clear();
    EXPECT_EQ(readHistoryFile(history, records), HistoryRead::Damaged);
    EXPECT_TRUE(records.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The library prints some of what verify finds on standard output, the reader's own (a
// history with one byte changed makes it list a page's entries there); the frames travel
// apart from it.
TEST_F(HistoryReaderTest, TheLibrarysMessagesNeverReachTheStream) {
    const std::string printing =
        TALVO_SOURCE_DIR "/tests/fuzz/corpus/import_msgs/verify_prints_on_stdout";
    for (const char *command : {kHistoryReadCommand, kHistoryCheckCommand}) {
        SCOPED_TRACE(command);
        const std::string copy = folder.path() + "/copy.db";
        writeFile(copy, readFile(printing));
        HistoryStreamParser parser;
        runChild(TALVO_HISTORY_READER_PATH, {command, copy}, kHistoryReaderTimeLimitMs,
                 [&](const uint8_t *data, size_t size) { return parser.feed(data, size); });
        EXPECT_FALSE(parser.malformed());
    }
}

// The import's reader dies or hangs on the chosen file: the history stays as it was,
// byte for byte, and the chosen file too.
TEST_F(HistoryReaderTest, ImportThroughAReaderThatDiesOrHangsChangesNothing) {
    const std::string backup = makeBackup();
    ASSERT_TRUE(saveMsg(textMsg(alice, "mine")));
    std::vector<std::string> keys;
    ASSERT_TRUE(loadMsgKeys(keys));  // closes msg.db
    const std::string history = readFile(account + "msg.db");
    const std::string chosen = readFile(backup);
    setHistoryReaderTimeLimit(300);
    for (const std::string &reader :
         {fakeReader("dies", "kill -SEGV $$"), fakeReader("hangs", "exec sleep 30")}) {
        SCOPED_TRACE(reader);
        setHistoryReaderPath(reader);
        EXPECT_FALSE(importMsgs(backup));
        EXPECT_EQ(readFile(account + "msg.db"), history);
        EXPECT_EQ(readFile(backup), chosen);
    }
    setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
    setHistoryReaderTimeLimit(kHistoryReaderTimeLimitMs);
    ASSERT_TRUE(importMsgs(backup));
    // Imported messages count as older than those already there.
    EXPECT_EQ(::history("1001"),
              (std::vector<std::string>{"a1", "a2", "a3", "a1", "a2", "a3", "mine"}));
}

// One byte changed in a generated history makes the library's own verification abort
// (free(): invalid next size): the reader dies on it and the program goes on, refusing the
// import and putting the file aside as a history.
TEST_F(HistoryReaderTest, AFileThatCrashesTheLibrarysVerificationHarmsOnlyTheReader) {
    const std::string crasher =
        readFile(TALVO_SOURCE_DIR "/tests/fuzz/corpus/import_msgs/crash_verify_one_byte");
    ASSERT_FALSE(crasher.empty());
    const std::string chosen = folder.path() + "/chosen.bak";
    writeFile(chosen, crasher);
    ASSERT_TRUE(saveMsg(textMsg(alice, "mine")));
    EXPECT_FALSE(importMsgs(chosen));
    EXPECT_EQ(history("1001"), (std::vector<std::string>{"mine"}));
    EXPECT_TRUE(readFile(chosen) == crasher);

    std::vector<std::string> keys;
    ASSERT_TRUE(loadMsgKeys(keys));  // closes msg.db
    writeFile(account + "msg.db", crasher);
    AccountFile result = checkAccountHistory();
    EXPECT_NE(result.outcome, AccountFile::Whole);
    EXPECT_TRUE(readFile(result.keptPath) == crasher);
}

// Histories with one byte changed that the library verifies and walks whole, but that
// the program reads or writes otherwise: storing a message under one of the keys crashes
// (SIGSEGV; the free-space offset of a bucket page), or a key's values read in bulk are
// not the values the walk met. The check reads the file those ways too, storing into a
// copy, so neither is taken as whole; the file is kept as it was, and the history takes
// new messages.
TEST_F(HistoryReaderTest, AFileReadOrWrittenOtherwiseThanWalkedIsNoWholeHistory) {
    for (const char *name : {"crash_store_one_byte", "bulk_read_differs_one_byte"}) {
        SCOPED_TRACE(name);
        const std::string damaged =
            readFile(std::string(TALVO_SOURCE_DIR "/tests/fuzz/corpus/import_msgs/") + name);
        ASSERT_FALSE(damaged.empty());
        for (const auto &entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind("msg.db", 0) == 0) fs::remove(entry);
        writeFile(account + "msg.db", damaged);
        AccountFile result = checkAccountHistory();
        ASSERT_NE(result.outcome, AccountFile::Whole);
        EXPECT_TRUE(readFile(result.keptPath) == damaged);
        EXPECT_FALSE(fs::exists(account + "msg.db.checking"));
        ASSERT_TRUE(saveMsg(textMsg(alice, "after")));
        EXPECT_EQ(history("1001").back(), "after");
        closeDataFiles();
    }
}

// The process id of a running reader with these arguments, or 0.
pid_t readerRunning(const std::string &command, const std::string &file) {
    for (const auto &entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string cmdline = readFile(entry.path().string() + "/cmdline");
        std::string stat = readFile(entry.path().string() + "/stat");
        size_t state = stat.rfind(')');
        if (state == std::string::npos || stat.substr(state + 2, 1) == "Z") continue;
        if (cmdline.find(std::string(kHistoryReaderName) + '\0' + command + '\0' + file + '\0') !=
            std::string::npos) {
            return std::stoi(name);
        }
    }
    return 0;
}

// Takes the lock a check takes on the folder of its file.
int lockFolder(const std::string &folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    return fd;
}

// A check waits while another holds its file's folder, and then runs.
TEST_F(HistoryReaderTest, TwoChecksOfOneFileNeverRunAtOnce) {
    makeBackup();
    std::vector<std::string> keys;
    ASSERT_TRUE(loadMsgKeys(keys));  // closes msg.db
    const std::string history = account + "msg.db";
    int held = lockFolder(account);
    std::atomic<bool> done{false};
    FileCheck check;
    std::thread checking([&] {
        check = checkHistoryFile(history);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(done);
    // What the waiting reader may write is bounded by the file's size.
    pid_t reader = readerRunning(kHistoryCheckCommand, history);
    ASSERT_NE(reader, 0);
    const std::string limits = readFile("/proc/" + std::to_string(reader) + "/limits");
    const std::string bound = std::to_string(readerWriteLimit(fs::file_size(history)));
    EXPECT_NE(limits.find("Max file size             " + bound + " "), std::string::npos) << limits;
    ::close(held);
    checking.join();
    EXPECT_EQ(check.outcome, HistoryCheck::Whole);
}

// A program killed while its reader checks the account leaves no reader behind to race
// the next start's; a reader whose program is gone before it got going does nothing.
TEST_F(HistoryReaderTest, AReaderEndsWithItsProgram) {
    makeBackup();
    std::vector<std::string> keys;
    ASSERT_TRUE(loadMsgKeys(keys));  // closes msg.db
    const std::string history = account + "msg.db";
    const std::string cut = readFile(history).substr(0, readFile(history).size() / 2);
    writeFile(history, cut);

    int held = lockFolder(account);  // the reader waits here until its program is killed
    pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        checkHistoryFile(history);
        ::_exit(0);
    }
    pid_t reader = 0;
    for (int i = 0; i < 500 && reader == 0; ++i) {
        reader = readerRunning(kHistoryCheckCommand, history);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(reader, 0);
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    for (int i = 0; i < 200 && readerRunning(kHistoryCheckCommand, history) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(readerRunning(kHistoryCheckCommand, history), 0);
    ::close(held);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(readFile(history) == cut);

    // Started for a program that is not its parent: it ends at once, the file untouched.
    ChildEnd end =
        runChild(TALVO_HISTORY_READER_PATH, {kHistoryCheckCommand, history, "1"},
                 kHistoryReaderTimeLimitMs, [](const uint8_t *, size_t) { return true; });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_TRUE(readFile(history) == cut);
    EXPECT_FALSE(fs::exists(history + ".damaged"));
}

class AccountHistoryTest : public HistoryReaderTest {
protected:
    // Messages of three parties, long enough to fill several pages.
    void storeHistory() {
        for (int i = 0; i < 60; ++i) {
            for (const QID &qid : {alice, bob, carol}) {
                ASSERT_TRUE(saveMsg(textMsg(
                    qid, qid.toString() + "-" + std::to_string(i) + std::string(200, 'x'))));
            }
        }
        std::vector<std::string> keys;
        ASSERT_TRUE(loadMsgKeys(keys));  // closes msg.db
        for (const QID &qid : {alice, bob, carol}) stored[qid.toString()] = history(qid.toString());
    }

    // count messages of the three parties in turn, written in one go (no sync between
    // them): a history of many pages, quickly.
    void storeMany(int count) {
        DB *db = openDataDB("msg.db", true);
        ASSERT_NE(db, nullptr);
        const QID parties[] = {alice, bob, carol};
        for (int i = 0; i < count; ++i) {
            const QID &qid = parties[i % 3];
            // Now and then one long enough for pages of its own.
            const size_t size = i % 7 == 0 ? 1500 + i % 2000 : 100 + i % 300;
            ZynMsg msg =
                textMsg(qid, qid.toString() + "-" + std::to_string(i) + std::string(size, 'x'));
            ASSERT_TRUE(putRecord(msg, db, qid.toString()));
        }
        ASSERT_EQ(db->close(db, 0), 0);
        for (const QID &qid : parties) stored[qid.toString()] = history(qid.toString());
    }

    // The messages the history holds now, each of them one that was stored, in the order
    // it was stored.
    size_t keptOfStored() {
        size_t kept = 0;
        std::vector<std::string> keys;
        EXPECT_TRUE(loadMsgKeys(keys));
        for (const std::string &key : keys) {
            auto texts = stored.find(key);
            if (texts == stored.end()) {
                ADD_FAILURE() << "a key never stored: " << key;
                continue;
            }
            auto at = texts->second.begin();
            for (const std::string &text : history(key)) {
                at = std::find(at, texts->second.end(), text);
                if (at == texts->second.end()) {
                    ADD_FAILURE() << key << ": a message never stored: " << text.substr(0, 40);
                    break;
                }
                ++at;
                ++kept;
            }
        }
        return kept;
    }

    size_t storedCount() const {
        size_t count = 0;
        for (const auto &[key, texts] : stored) count += texts.size();
        return count;
    }

    uint32_t pageSize() {
        const std::string bytes = readFile(account + "msg.db");
        return static_cast<uint8_t>(bytes[20]) | static_cast<uint8_t>(bytes[21]) << 8 |
               static_cast<uint8_t>(bytes[22]) << 16 | static_cast<uint32_t>(bytes[23]) << 24;
    }

    QID carol{1003};
    std::map<std::string, std::vector<std::string>> stored;
};

TEST_F(AccountHistoryTest, AWholeHistoryIsLeftAsItIs) {
    EXPECT_EQ(checkAccountHistory().outcome, AccountFile::Whole);  // none yet
    storeHistory();
    const std::string before = readFile(account + "msg.db");
    EXPECT_EQ(checkAccountHistory().outcome, AccountFile::Whole);
    EXPECT_EQ(readFile(account + "msg.db"), before);
}

// A cut history is rebuilt from what salvage reads: each message it brings back is one
// that was stored, in the order it was stored, and the cut file is kept as it was.
TEST_F(AccountHistoryTest, ACutHistoryKeepsWhatSalvageReads) {
    storeHistory();
    std::string bytes = readFile(account + "msg.db");
    const std::string cut = bytes.substr(0, bytes.size() * 2 / 3);
    writeFile(account + "msg.db", cut);

    AccountFile result = checkAccountHistory();
    ASSERT_EQ(result.outcome, AccountFile::Salvaged);
    EXPECT_EQ(result.keptPath, account + "msg.db.damaged");
    EXPECT_EQ(readFile(result.keptPath), cut);
    EXPECT_TRUE(verifies(account + "msg.db"));
    size_t kept = 0;
    for (const auto &[key, texts] : stored) {
        std::vector<std::string> now = history(key);
        // What survives is a part of what was stored, in order.
        auto at = texts.begin();
        for (const std::string &text : now) {
            at = std::find(at, texts.end(), text);
            ASSERT_NE(at, texts.end()) << key << " " << text;
            ++at;
        }
        kept += now.size();
    }
    EXPECT_GT(kept, 0u);
    ASSERT_TRUE(saveMsg(textMsg(alice, "after")));
    EXPECT_EQ(history("1001").back(), "after");
}

// The reader (or the salvage it runs) dies or hangs: the damaged file goes aside whole,
// with its journal, and the account goes on with an empty history.
TEST_F(AccountHistoryTest, AHistoryTheReaderCannotCheckIsPutAside) {
    setHistoryReaderTimeLimit(300);
    const std::string readers[] = {fakeReader("dies", "kill -SEGV $$"),
                                   fakeReader("hangs", "exec sleep 30"),
                                   fakeReader("damaged", "exit 3")};
    int round = 0;
    for (const std::string &reader : readers) {
        SCOPED_TRACE(reader);
        storeHistory();
        std::string bytes = readFile(account + "msg.db");
        writeFile(account + "msg.db", bytes.substr(0, bytes.size() / 2));
        writeFile(account + "msg.db-journal", "journal of the damaged file");
        const std::string damaged = readFile(account + "msg.db");

        setHistoryReaderPath(reader);
        AccountFile result = checkAccountHistory();
        ASSERT_EQ(result.outcome, AccountFile::SetAside);
        // An earlier damaged file keeps its name.
        EXPECT_EQ(result.keptPath,
                  account + (round == 0 ? "msg.db.damaged"
                                        : "msg.db.damaged-" + std::to_string(round + 1)));
        EXPECT_EQ(readFile(result.keptPath), damaged);
        EXPECT_EQ(readFile(result.keptPath + "-journal"), "journal of the damaged file");
        EXPECT_FALSE(fs::exists(account + "msg.db"));
        EXPECT_FALSE(fs::exists(account + "msg.db-journal"));

        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        ASSERT_TRUE(saveMsg(textMsg(alice, "after")));
        EXPECT_EQ(history("1001"), (std::vector<std::string>{"after"}));
        ASSERT_TRUE(delMsgs(&alice));
        ++round;
    }
}

// A damaged history set aside, then its successor salvaged by the check, then the next
// one salvaged by the program's own undo of a write cut short: each damaged original
// keeps a name of its own, and the box is told the name the check kept.
TEST_F(AccountHistoryTest, EveryDamagedOriginalKeepsANameOfItsOwn) {
    std::vector<std::pair<std::string, std::string>> kept;  // name, bytes
    auto damageHistory = [this] {
        storeHistory();
        std::string bytes = readFile(account + "msg.db");
        writeFile(account + "msg.db", bytes.substr(0, bytes.size() * 2 / 3));
        return readFile(account + "msg.db");
    };

    std::string damaged = damageHistory();
    setHistoryReaderPath(fakeReader("dies", "kill -SEGV $$"));
    AccountFile result = checkAccountHistory();
    ASSERT_EQ(result.outcome, AccountFile::SetAside);
    kept.emplace_back(result.keptPath, damaged);
    setHistoryReaderPath(TALVO_HISTORY_READER_PATH);

    damaged = damageHistory();
    result = checkAccountHistory();
    ASSERT_EQ(result.outcome, AccountFile::Salvaged);
    kept.emplace_back(result.keptPath, damaged);
    EXPECT_EQ(result.keptMessages, keptOfStored());

    // A journal, even an empty one, has the next open verify the file.
    damaged = damageHistory();
    writeFile(journalPath(account + "msg.db"), "");
    std::vector<std::string> keys;
    ASSERT_TRUE(loadMsgKeys(keys));
    EXPECT_TRUE(verifies(account + "msg.db"));
    kept.emplace_back(account + "msg.db.damaged-3", damaged);

    EXPECT_EQ(kept[0].first, account + "msg.db.damaged");
    EXPECT_EQ(kept[1].first, account + "msg.db.damaged-2");
    for (const auto &[name, bytes] : kept) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readFile(name) == bytes);
    }
}

// A page whose type byte names no page type: the salvage reads the pages after it all
// the same, so that only the messages of that page are lost. Pages whose contents are
// garbage give nothing that was never stored.
TEST_F(AccountHistoryTest, ADamagedPageCostsOnlyItsOwnMessages) {
    struct Case {
        const char *name;
        int page;  // counted from the end when negative
        bool typeByteOnly;
        double keptAtLeast;  // of the messages stored
    };
    const Case cases[] = {
        {"a page type that does not exist", 37, true, 0.97},
        {"the same near the end", -5, true, 0.97},
        {"garbage over three pages", 40, false, 0.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stored.clear();
        ::unlink((account + "msg.db").c_str());
        storeMany(4000);
        std::string bytes = readFile(account + "msg.db");
        const size_t size = pageSize();
        const size_t pages = bytes.size() / size;
        const size_t first = c.page >= 0 ? static_cast<size_t>(c.page) : pages + c.page;
        ASSERT_GT(pages, first + 3);
        if (c.typeByteOnly) {
            bytes[first * size + 25] = '\x77';
        } else {
            std::mt19937 random(static_cast<uint32_t>(first));
            for (size_t at = first * size + 100; at < (first + 3) * size; ++at)
                bytes[at] = static_cast<char>(random());
        }
        writeFile(account + "msg.db", bytes);

        AccountFile result = checkAccountHistory();
        ASSERT_EQ(result.outcome, AccountFile::Salvaged);
        const size_t kept = keptOfStored();
        EXPECT_EQ(result.keptMessages, kept);
        EXPECT_GE(kept, static_cast<size_t>(c.keptAtLeast * storedCount()));
        std::printf("%s: kept %zu of %zu messages\n", c.name, kept, storedCount());
    }
}

// The account check every path that starts a user runs watches the history, so that a
// clean close marks it; a history no reader could check is never marked as checked.
TEST_F(AccountHistoryTest, TheAccountCheckMarksOnlyAHistoryItChecked) {
    storeHistory();
    const std::string mark = account + "msg.db.closed";
    setHistoryReaderPath(folder.path() + "/no-such-reader");
    EXPECT_EQ(checkAccountHistory().outcome, AccountFile::NotChecked);
    EXPECT_TRUE(checkAccountFiles().readerMissing());
    closeDataFiles();
    EXPECT_FALSE(fs::exists(mark));

    setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
    EXPECT_FALSE(checkAccountFiles().readerMissing());
    closeDataFiles();
    EXPECT_TRUE(fs::exists(mark));
}

// The check runs at every sign-in, unless the history is exactly as this program left
// it at its last clean close.
TEST_F(AccountHistoryTest, TheCheckIsSkippedOnlyForAHistoryAsThisProgramClosedIt) {
    const std::string log = folder.path() + "/checks";
    setHistoryReaderPath(fakeReader(
        "counting", "echo >>'" + log + "'\nexec '" TALVO_HISTORY_READER_PATH "' \"$@\""));
    auto checks = [&log] {
        const std::string lines = readFile(log);
        return std::count(lines.begin(), lines.end(), '\n');
    };
    const std::string path = account + "msg.db";
    auto rewrite = [path] {
        const std::string bytes = readFile(path);
        writeFile(path + ".copy", bytes);
        ::rename((path + ".copy").c_str(), path.c_str());
    };
    struct Case {
        const char *name;
        std::function<void()> whileSignedIn;
        bool closed;
        std::function<void()> afterwards;
        bool checked;
    };
    const Case cases[] = {
        {"closed, untouched", [] {}, true, [] {}, false},
        {"not closed: the program was killed", [] {}, false, [] {}, true},
        {"replaced by a copy afterwards", [] {}, true, rewrite, true},
        {"written over in place afterwards", [] {}, true,
         [path] { writeFile(path, readFile(path)); }, true},
        {"a journal beside it afterwards", [] {}, true,
         [path] { writeFile(journalPath(path), "journal"); }, true},
        {"replaced by a copy while signed in", rewrite, true, [] {}, true},
    };
    storeHistory();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        checkAccountHistory();
        closeDataFiles();
        // Signed in again, as the last close left it.
        long before = checks();
        EXPECT_EQ(checkAccountHistory().outcome, AccountFile::Whole);
        EXPECT_EQ(checks(), before);
        ASSERT_TRUE(saveMsg(textMsg(alice, c.name)));
        c.whileSignedIn();
        std::vector<std::string> keys;
        ASSERT_TRUE(loadMsgKeys(keys));
        if (c.closed) closeDataFiles();
        c.afterwards();
        before = checks();
        EXPECT_EQ(checkAccountHistory().outcome, AccountFile::Whole);
        EXPECT_EQ(checks() > before, c.checked);
        EXPECT_EQ(history("1001").back(), c.name);
        closeDataFiles();
    }
}

}  // namespace

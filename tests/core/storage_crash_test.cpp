// A writer of the history killed with SIGKILL at random moments, most of them between two
// page writes of a database being closed, and what the next open finds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>

#include "core/db_stream.h"
#include "core/records.h"
#include "core/storage.h"
#include "core/storage_journal.h"
#include "tests/support/dying_page_writer.h"

namespace {

namespace fs = std::filesystem;

// Shared with the writer child: whether it has started, and one past the last serial
// whose save returned.
struct Progress {
    std::atomic<bool> running;
    std::atomic<long> returned;
};

// Messages of one busy party, fifty others and a new party now and then, some long enough
// for overflow pages, so that closes grow duplicate trees and split hash buckets.
ZynMsg messageFor(long serial) {
    ZynMsg msg;
    uint32_t party = serial % 3 == 0   ? 1000
                     : serial % 7 == 0 ? 100000 + static_cast<uint32_t>(serial)
                                       : 1001 + static_cast<uint32_t>(serial % 50);
    msg.qid = QID(party);
    msg.when = static_cast<uint32_t>(serial);
    msg.text = "#" + std::to_string(serial) + " " +
               std::string(serial % 10 == 0 ? 1500 : 40 + serial % 200, 'a' + serial % 26);
    return msg;
}

long serialOf(const ZynMsg &msg) {
    return std::atol(msg.text.c_str() + 1);
}

long writesBeforeFailure = 0;

ssize_t failingPageWriter(int fd, const void *data, size_t size, off_t offset) {
    if (--writesBeforeFailure < 0) {
        errno = EIO;
        return -1;
    }
    return ::pwrite(fd, data, size, offset);
}

std::string fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the journal beside path would undo or verify anything at the next open: the
// journal saveMsg keeps between saves has its header invalidated and does neither.
bool journalPending(const std::string &path) {
    if (!fs::exists(journalPath(path))) return false;
    std::string bytes = fileBytes(journalPath(path));
    return bytes.empty() ||
           parseJournal(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()).valid;
}

bool verifies(const std::string &path) {
    DB *db = nullptr;
    return db_create(&db, nullptr, 0) == 0 &&
           db->verify(db, path.c_str(), nullptr, nullptr, 0) == 0;
}

class StorageCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A kill loses what the process had not handed to the kernel, synced or not; in
        // memory the writer gets through more saves between kills.
        fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir = base / ("storage_crash_test_" + std::to_string(getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        setDataDir(dir.string() + "/");
        history = (dir / "msg.db").string();
        void *shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        progress = new (shared) Progress{};
    }
    void TearDown() override {
        munmap(progress, sizeof(Progress));
        fs::remove_all(dir);
    }

    // Runs a writer child from serial `start` until it dies after `pageWrites` page
    // writes or is killed after `delay`. Returns one past its last returned serial.
    template <typename Write>
    long runWriter(long start, long pageWrites, std::chrono::microseconds delay, Write write) {
        progress->running = false;
        progress->returned = start;
        pid_t pid = fork();
        if (pid == 0) {
            dyingPageWritesLeft() = pageWrites;
            setPageWriter(dyingPageWriter);
            progress->running = true;
            for (long serial = start;; ++serial) {
                if (!write(messageFor(serial))) _exit(2);
                progress->returned = serial + 1;
            }
        }
        // Forking a sanitized process takes a while: the delay counts from the start.
        int status = 0;
        pid_t ended = 0;
        while (!progress->running && (ended = waitpid(pid, &status, WNOHANG)) == 0) usleep(100);
        auto killAt = std::chrono::steady_clock::now() + delay;
        while (ended == 0 && std::chrono::steady_clock::now() < killAt) {
            usleep(200);
            ended = waitpid(pid, &status, WNOHANG);
        }
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer failed a save";
        return progress->returned;
    }

    // A history of some size to begin with, written through one handle.
    void prepopulate(long count) {
        DB *db = openDataDB("msg.db", true);
        ASSERT_NE(db, nullptr);
        for (long serial = 0; serial < count; ++serial) {
            ZynMsg msg = messageFor(serial);
            ASSERT_TRUE(putRecord(msg, db, msg.qid.toString()));
        }
        ASSERT_EQ(db->close(db, 0), 0);
    }

    // Every stored serial; with inOrder, each party's messages must come newest first.
    // The first open through the storage functions undoes a write cut short.
    std::set<long> storedSerials(bool inOrder) {
        std::vector<std::string> keys;
        EXPECT_TRUE(loadMsgKeys(keys));
        std::set<long> serials;
        DB *db = openDataDB("msg.db", true);
        if (db == nullptr) return serials;
        DBC *cursor = nullptr;
        EXPECT_EQ(db->cursor(db, nullptr, &cursor, 0), 0);
        DBT key{}, data{};
        std::string previousKey;
        long previous = 0;
        while (cursor->get(cursor, &key, &data, DB_NEXT) == 0) {
            ZynMsg msg;
            DBInStream in(static_cast<const uint8_t *>(data.data), data.size);
            msg.load(in);
            long serial = serialOf(msg);
            std::string keyText(static_cast<const char *>(key.data), key.size);
            EXPECT_EQ(msg.text, messageFor(serial).text);
            EXPECT_EQ(keyText, messageFor(serial).qid.toString());
            if (inOrder && keyText == previousKey) {
                EXPECT_LT(serial, previous) << "out of order under " << keyText;
            }
            previousKey = keyText;
            previous = serial;
            serials.insert(serial);
        }
        cursor->close(cursor);
        db->close(db, 0);
        return serials;
    }

    fs::path dir;
    std::string history;
    Progress *progress = nullptr;
};

TEST_F(StorageCrashTest, EveryReturnedSaveSurvivesTheKill) {
    long next = 1000;
    prepopulate(next);

    std::mt19937 random(12345);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::set<long> neverReturned;
    int rounds = 0, cutMidWrite = 0;
    while (rounds < 10 || std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        // Every other writer dies at a chosen page write, the rest at a random time.
        long pageWrites = std::uniform_int_distribution<long>(1, 60)(random);
        auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<long>(1000, 60000)(random));
        if (rounds % 2 == 0) {
            delay = std::chrono::seconds(10);
        } else {
            pageWrites = 1000000;
        }
        long returned =
            runWriter(next, pageWrites, delay, [](const ZynMsg &msg) { return saveMsg(msg); });
        if (journalPending(history)) ++cutMidWrite;

        std::set<long> stored = storedSerials(true);  // the first open undoes the cut write
        EXPECT_FALSE(fs::exists(journalPath(history)));
        ASSERT_TRUE(verifies(history)) << "round " << rounds;
        for (long serial = 0; serial < returned; ++serial) {
            if (neverReturned.count(serial) == 0) {
                ASSERT_EQ(stored.count(serial), 1u) << "lost #" << serial << " in round " << rounds;
            }
        }
        // The save under way at the kill may or may not have landed.
        if (stored.count(returned) == 0) neverReturned.insert(returned);
        next = returned + 1;
    }
    RecordProperty("rounds", rounds);
    RecordProperty("cut_mid_write", cutMidWrite);
    std::printf("%d kills, %d of them between page writes, %ld messages\n", rounds, cutMidWrite,
                next);
    EXPECT_GT(cutMidWrite, 0);
}

TEST_F(StorageCrashTest, KillBetweenSavesUndoesNothing) {
    prepopulate(1000);
    // The writer dies right after a save returned, its handle and journal still open.
    long start = 1000;
    for (long saves : {1, 5, 30}) {
        long stopAt = start + saves;
        SCOPED_TRACE(stopAt);
        long returned =
            runWriter(start, 1000000, std::chrono::seconds(10), [stopAt](const ZynMsg &msg) {
                if (serialOf(msg) == stopAt) raise(SIGKILL);
                return saveMsg(msg);
            });
        ASSERT_EQ(returned, stopAt);
        // The kept journal holds the last save's old pages behind an invalidated header.
        ASSERT_TRUE(fs::exists(journalPath(history)));
        EXPECT_GT(fs::file_size(journalPath(history)), 16u);
        EXPECT_FALSE(journalPending(history));
        std::string atTheKill = fileBytes(history);

        std::set<long> stored = storedSerials(true);
        EXPECT_EQ(fileBytes(history), atTheKill) << "the open put pages back";
        EXPECT_FALSE(fs::exists(journalPath(history)));
        for (long serial = 0; serial < stopAt; ++serial) EXPECT_EQ(stored.count(serial), 1u);
        EXPECT_EQ(stored.size(), static_cast<size_t>(stopAt));
        start = stopAt;
    }
}

// A save with the kept handle journals the pages the save before it wrote from what it
// wrote, not from the file: a save cut short must still be undone to the byte, also
// when the history was put back from a copy since that save, or a save was refused
// before it wrote anything (a text too long for a record) and let its handle go.
TEST_F(StorageCrashTest, ASaveCutShortIsUndoneToTheByte) {
    prepopulate(1000);
    std::string earlier = history + ".earlier";
    std::string before = history + ".before";
    fs::copy_file(history, earlier);
    enum class Since { Nothing, PutBack, RefusedSave };
    for (Since since : {Since::Nothing, Since::PutBack, Since::RefusedSave}) {
        for (long pageWrites : {0, 1, 2, 3}) {
            SCOPED_TRACE("case " + std::to_string(static_cast<int>(since)) + ", " +
                         std::to_string(pageWrites) + " page writes");
            pid_t pid = fork();
            if (pid == 0) {
                // All to the busy party, whose saves write the same pages again.
                for (long serial = 2001; serial < 2040; serial += 3) {
                    if (!saveMsg(messageFor(serial))) _exit(2);
                }
                if (since == Since::PutBack) {
                    fs::copy_file(earlier, history + ".copy", fs::copy_options::overwrite_existing);
                    fs::rename(history + ".copy", history);
                }
                if (since == Since::RefusedSave) {
                    ZynMsg tooLong = messageFor(2040);
                    tooLong.text.assign(DBOutStream::kCapacity, 'x');
                    if (saveMsg(tooLong)) _exit(4);
                }
                fs::copy_file(history, before, fs::copy_options::overwrite_existing);
                dyingPageWritesLeft() = pageWrites;
                setPageWriter(dyingPageWriter);
                saveMsg(messageFor(3000));
                _exit(3);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            std::vector<std::string> keys;
            ASSERT_TRUE(loadMsgKeys(keys));
            EXPECT_TRUE(fileBytes(history) == fileBytes(before));
        }
    }
}

// The journal as a save's first page write finds it: all the old pages the save journals
// before writing any.
std::string journalAtFirstPageWrite;
std::string journalToCatch;

ssize_t catchingPageWriter(int fd, const void *data, size_t size, off_t offset) {
    if (journalAtFirstPageWrite.empty()) journalAtFirstPageWrite = fileBytes(journalToCatch);
    return ::pwrite(fd, data, size, offset);
}

void putFile(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A kill can stop a write of the journal between two of its pages, and a saving process
// writes the journal it keeps over from the start each time: what the write left out still
// holds the records of the save before. Wherever the write stopped, no page of the file had
// been written yet, and the next open must change nothing.
TEST_F(StorageCrashTest, AJournalWriteCutShortUndoesNoEarlierSave) {
    prepopulate(1000);
    // All to the busy party, whose saves write the same pages again.
    for (long serial = 2001; serial < 2031; serial += 3) ASSERT_TRUE(saveMsg(messageFor(serial)));
    const std::string earlierJournal = fileBytes(journalPath(history));
    const std::string saved = fileBytes(history);
    journalToCatch = journalPath(history);
    journalAtFirstPageWrite.clear();
    setPageWriter(catchingPageWriter);
    bool stored = saveMsg(messageFor(2031));
    setPageWriter(::pwrite);
    ASSERT_TRUE(stored);
    std::vector<std::string> keys;
    ASSERT_TRUE(loadMsgKeys(keys));  // lets the kept handle and journal go

    const std::string &written = journalAtFirstPageWrite;
    const auto *start = reinterpret_cast<const uint8_t *>(written.data());
    JournalContents journaled = parseJournal(start, written.size());
    ASSERT_TRUE(journaled.valid);
    ASSERT_GE(journaled.pages.size(), 2u);
    ASSERT_GT(earlierJournal.size(), written.size() / 2) << "the save before journaled little";
    // Where the kernel stops a write (a page of the journal file) and where a record starts.
    constexpr size_t kRecordHead = 8 + 4 + 4;
    const JournalPage &last = journaled.pages.back();
    const size_t end = static_cast<size_t>(last.data - start) + last.size;
    std::set<size_t> cuts;
    for (size_t at = 4096; at < end; at += 4096) cuts.insert(at);
    for (const JournalPage &page : journaled.pages) {
        cuts.insert(static_cast<size_t>(page.data - start) - kRecordHead);
    }
    for (size_t cut : cuts) {
        putFile(history, saved);
        putFile(journalPath(history),
                written.substr(0, cut) +
                    (cut < earlierJournal.size() ? earlierJournal.substr(cut) : ""));
        ASSERT_TRUE(loadMsgKeys(keys));
        EXPECT_TRUE(fileBytes(history) == saved) << "the journal's write cut at byte " << cut;
        EXPECT_FALSE(fs::exists(journalPath(history)));
    }
}

TEST_F(StorageCrashTest, KillWhileTheFirstSaveMakesTheFileLeavesNothingThatBlocks) {
    // user.db at registration goes the same way.
    for (long pageWrites : {1, 2}) {
        SCOPED_TRACE(pageWrites);
        fs::remove_all(dir);
        fs::create_directories(dir);
        long returned = runWriter(0, pageWrites, std::chrono::seconds(10),
                                  [](const ZynMsg &msg) { return saveMsg(msg); });
        EXPECT_EQ(returned, 0) << "the kill came after the first save";

        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(saveMsg(messageFor(1)));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(storedSerials(true), std::set<long>{1});
        for (const auto &entry : fs::directory_iterator(dir)) {
            EXPECT_EQ(entry.path().filename(), "msg.db");
        }
    }
}

TEST_F(StorageCrashTest, LeftoverOfACreationCutShortIsCleared) {
    // What a process killed while the library made the file left behind.
    std::ofstream(dir / "__db.msg.db").close();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(saveMsg(messageFor(7)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(storedSerials(true), std::set<long>{7});
    EXPECT_FALSE(fs::exists(dir / "__db.msg.db"));
}

TEST_F(StorageCrashTest, AFailedPageWriteLeavesTheHistoryAsItWas) {
    prepopulate(1000);
    std::string pristine = history + ".pristine";
    fs::copy_file(history, pristine);
    std::set<long> before = storedSerials(true);
    QID busy = messageFor(0).qid;
    std::pair<const char *, std::function<bool()>> operations[] = {
        {"saveMsg", [] { return saveMsg(messageFor(5000)); }},
        {"delMsg", [&busy] { return delMsg(&busy, 100); }},
        {"delMsgRecord", [&busy] { return delMsgRecord(&busy, messageFor(300)); }},
        {"delMsgs", [&busy] { return delMsgs(&busy); }},
    };
    int undone = 0;
    for (const auto &[name, operation] : operations) {
        for (long failAfter : {0, 1, 2, 5, 20}) {
            // As a user would put a file back: a new file in its place.
            fs::copy_file(pristine, history + ".copy", fs::copy_options::overwrite_existing);
            fs::rename(history + ".copy", history);
            writesBeforeFailure = failAfter;
            setPageWriter(failingPageWriter);
            bool done = operation();
            setPageWriter(::pwrite);
            EXPECT_FALSE(journalPending(history));
            ASSERT_TRUE(verifies(history)) << name << " failing after " << failAfter;
            if (!done) {
                EXPECT_EQ(storedSerials(true), before) << name << " failing after " << failAfter;
                if (failAfter > 0) ++undone;
            }
        }
    }
    EXPECT_GT(undone, 0);
}

TEST_F(StorageCrashTest, DamagedHistoryIsRebuiltFromSalvage) {
    // Without the journal, a writer killed between page writes damages the file.
    auto unjournaledSave = [](const ZynMsg &msg) {
        DB *db = openDataDB("msg.db", true);
        if (db == nullptr) return false;
        bool stored = putRecord(msg, db, msg.qid.toString());
        return db->close(db, 0) == 0 && stored;
    };
    long next = 1000;
    prepopulate(next);
    std::mt19937 random(777);
    bool damaged = false;
    for (int round = 0; round < 100 && !damaged; ++round) {
        long pageWrites = std::uniform_int_distribution<long>(1, 60)(random);
        next = runWriter(next, pageWrites, std::chrono::seconds(10), unjournaledSave) + 1;
        damaged = !verifies(history);
    }
    ASSERT_TRUE(damaged) << "no kill damaged the file";

    // A journal left beside the file says a write was cut short: the next open checks.
    std::ofstream(journalPath(history)).close();
    std::set<long> salvaged = storedSerials(false);
    EXPECT_TRUE(verifies(history));
    EXPECT_TRUE(fs::exists(history + ".damaged"));
    EXPECT_FALSE(fs::exists(journalPath(history)));
    EXPECT_FALSE(salvaged.empty());
    EXPECT_LT(*salvaged.rbegin(), next);
    std::printf("salvage kept %zu of %ld messages\n", salvaged.size(), next);
}

}  // namespace

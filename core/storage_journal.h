#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Berkeley DB without an environment writes the changed pages of a database one by one
// when the handle is closed. A process killed between two of those writes leaves pages
// that disagree: a key's duplicate tree with wrong record counts, or a hash bucket split
// half done, which loses values stored long before. So an operation that changes a
// database keeps a rollback journal beside it, "<file>-journal": before a page of the
// file is first overwritten or cut off, its old bytes go to the journal, and the journal
// is deleted once the database has closed cleanly. Opening a database that has a journal beside it
// writes the old pages back, giving the file as it was before the operation that was
// cut short; the file is then verified and, should it still be damaged, rebuilt from
// what the library's salvage finds, the damaged file being kept beside it.
//
// This guards against the process dying, not the machine: the journal is not synced
// before the pages it protects are written.

std::string journalPath(const std::string &dbPath);

// Where the library's page writes go once journaled, as pwrite would take them: pwrite,
// unless a test hands in one that counts them (to die or fail at a chosen write, say).
using PageWriter = ssize_t (*)(int fd, const void *data, size_t size, off_t offset);
void setPageWriter(PageWriter writer);

// The bytes the library last wrote at each offset of a file.
using PageImages = std::map<uint64_t, std::vector<uint8_t>>;

// A journal file kept open from one operation on a database to the next (the history,
// saved message after message), sparing a create and an unlink each time: an operation
// writes it over from the start, and its commit only invalidates the header in place. So
// a journal beside a database undoes something only when its header is valid: a kill
// between two operations leaves one that undoes nothing.
class KeptJournal {
public:
    KeptJournal() = default;
    ~KeptJournal() { discard(); }
    KeptJournal(const KeptJournal &) = delete;
    KeptJournal &operator=(const KeptJournal &) = delete;

    // Closes and deletes the file, if one is kept.
    void discard();

private:
    friend class WriteJournal;
    std::string path_;
    int fd_ = -1;
    // The file the two below are of.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    // The descriptor the database is written through, once known.
    int targetFd_ = -1;
    // What the last operation wrote: the file's bytes there as long as nobody else
    // writes it, which the keeper checks before each operation.
    PageImages images_;
    // How many operations the file has journaled.
    uint64_t operations_ = 0;
};

// Journals the page writes of one database file from construction (after the database
// was opened) until commit (after it was closed). One at a time; one thread. With kept,
// the journal file is that one's (made there when it keeps none for this database), and
// the caller has made sure nobody else wrote the file since the kept journal's last
// operation. current is the file's state when the caller has just taken it.
class WriteJournal {
public:
    explicit WriteJournal(const std::string &dbPath, KeptJournal *kept = nullptr,
                          const struct stat *current = nullptr);
    // Without commit, the file's pages are put back as they were.
    ~WriteJournal();
    WriteJournal(const WriteJournal &) = delete;
    WriteJournal &operator=(const WriteJournal &) = delete;

    void commit();

    // Called before every page write of the library. False when the old bytes could not
    // be kept, and then the page must not be written.
    bool beforeWrite(int fd, uint64_t offset, size_t size);
    // Called before the library shortens a file; the same for the bytes cut off.
    bool beforeTruncate(int fd, uint64_t length);
    // Called after a page write went through.
    void written(int fd, uint64_t offset, const void *data, size_t size);

    // Closing a database syncs its file twice: once after writing the pages, and again
    // when the library lets go of the file, which reopens it by name. The second finds
    // nothing new to sync, so it is skipped.
    bool syncNeeded(int fd);
    void synced(int fd);
    // The library closed fd.
    void forget(int fd);

private:
    // Whether what the kept journal knows is of this journal's file.
    bool keptKnowsTarget() const;
    bool isTarget(int fd);
    bool startJournal();
    bool append(std::vector<uint8_t> &bytes);
    bool writePendingHeader();
    bool keepOldBytes(int fd, uint64_t offset, uint64_t size);

    std::string dbPath_;
    std::string journalPath_;
    bool existed_ = false;
    uint64_t originalSize_ = 0;
    bool identityKnown_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    KeptJournal *kept_;
    int journalFd_ = -1;
    uint64_t journalEnd_ = 0;
    uint64_t operation_ = 0;  // its number among those of the journal file
    bool committed_ = false;
    bool clean_ = false;  // synced, and no page written since
    std::unordered_set<uint64_t> saved_;
    std::unordered_map<int, bool> isTarget_;  // by descriptor, until the library closes it
    std::vector<uint8_t> header_;             // written with the first page's record
    PageImages written_;                      // for the kept journal, once committed
    bool imagesValid_ = true;                 // no truncation made them stale
    bool keptImagesUsed_ = false;             // the kept images went to the journal
};

// True when the library finds dbPath a whole, consistent hash database. Reads only.
bool verifies(const std::string &dbPath);
// Called after each page the library's verify (or salvage) goes through, and after each
// page and pair a salvage's own passes go through: the checking reader tells the program
// it is still working. None by default.
void setVerifyProgress(void (*report)());

// What a salvage did. Without rebuilt, no rebuilt file could be made and dbPath was
// left as it was.
struct Salvage {
    bool rebuilt = false;
    std::string keptPath;    // where the damaged original is kept
    uint64_t keptPairs = 0;  // the pairs of the rebuilt file
};

// Undoes a write cut short by a crash, if there is a journal with a valid header beside
// dbPath, and rebuilds the file from salvage when it still fails verification; an empty
// journal (left by an undo cut short) only has the file verified. A journal without a
// valid header wrote no page before it was invalidated or cut short, and is only deleted.
Salvage recoverInterruptedWrite(const std::string &dbPath, bool dup);
// Rebuilds dbPath from the pairs the library's salvage finds in it, keeping the damaged
// file under a free name (keepDamagedFile); left as it is when no rebuilt file could be
// made. Pages of a type the database cannot hold are passed over, so that the pages
// after them are read. With dup the file is a history, and only pairs that are messages
// stored under their own key are kept.
Salvage salvageDatabase(const std::string &dbPath, bool dup);

// The copy beside dbPath that the checking reader stores a message into, to see that the
// library can.
std::string checkCopyPath(const std::string &dbPath);
// Deletes what a check or a salvage of dbPath leaves beside it only when it dies.
void removeScratchCopies(const std::string &dbPath);

// The first free name beside path for a damaged file: "<path>.damaged", then
// "<path>.damaged-2", "-3", ... (free: neither the name nor its journal's is taken).
std::string freeKeptName(const std::string &path);
// Keeps the damaged file at path under a free name, so that no file kept earlier is
// ever replaced. With linked it is a second name, the
// file staying at path for the caller to replace; otherwise the file moves there. The
// name, or empty when the file could not be kept.
std::string keepDamagedFile(const std::string &path, bool linked);

// The journal's bytes: a header (magic, original size or "no file", the operation's
// number), then records of an offset, a length, a checksum and the old bytes. A record cut short or
// failing its checksum ends the list: its page was never overwritten. Every write ends in a record
// header of zeros, which fails its checksum, so that the records a kept journal held
// from an earlier operation never follow the current ones.
struct JournalPage {
    uint64_t offset;
    const uint8_t *data;
    uint32_t size;
};
struct JournalContents {
    bool valid = false;  // header complete
    bool fileExisted = false;
    uint64_t originalSize = 0;
    std::vector<JournalPage> pages;
};
JournalContents parseJournal(const uint8_t *data, size_t size);

// The pairs of a salvage dump (db_dump's "bytevalue" form: each item a line of a blank
// and hex digits, keys and values alternating; any other line ends a pair).
class SalvageDumpReader {
public:
    // One line without its line feed. True when it completed a pair.
    bool feedLine(const char *line, size_t size);
    const std::string &key() const { return key_; }
    const std::string &value() const { return value_; }
    // The value just read starts the next pair, as its key.
    void takeValueAsKey();

private:
    std::string key_;
    std::string value_;
    bool haveKey_ = false;
};

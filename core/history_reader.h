#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/history_stream.h"

// Berkeley DB trusts the pages of a file as it verifies and walks them: a damaged or
// hostile database can crash or hang whatever process reads it. So a database file the
// program did not write itself in this run (a backup chosen for import or to add to, the
// account's own history and user.db at sign-in, another account's user.db read by the
// login dialog) is checked and read by talvo-history-reader, a program of ours beside
// this one, and this process only takes the pairs it hands over.
//
// How the reader is run and talked to:
//
//   talvo-history-reader COMMAND FILE [PARENT-PID]
//
// - COMMAND is one of those below; the program always passes its own process id last.
//   The reader asks for SIGKILL at its parent's death (prctl) first thing, and ends at
//   once when its parent is already not PARENT-PID: a killed program leaves no reader
//   running on the account's files.
// - Everything the reader tells the program goes on its standard output as frames of
//   history_stream.h: records and the end frame for the read commands; progress frames
//   at least every kReaderProgressMs while it works; a kept frame for every damaged
//   original it put aside (salvage), naming the path it is kept under, and a rebuilt
//   frame with the pairs of the file the salvage rebuilt, both as soon as the salvage is
//   done. The reader moves its own standard output to its standard error before
//   anything else, and writes the frames only to the descriptor it was given, so what the
//   library prints (verify's diagnostics) never mixes with them.
// - The reader bounds itself before it opens the file: its address space (not in a
//   sanitizer build, whose shadow memory needs terabytes of it) and the size of any file
//   it writes (readerWriteLimit: enough for the check's scratch copy, a salvage dump and a
//   rebuilt copy).
// - A check command takes an exclusive lock on the folder of FILE (flock on the folder),
//   waiting for it, so two checks of one file never run at once.
// - The reader opens only a regular file: anything else named FILE is no database.
//
// The program counts a reader that crashes, writes nothing for the stall limit, writes
// more than what the file could give (readerOutputLimit) or a malformed stream as one
// that met a damaged file; only a reader that cannot be started is an installation fault.
inline constexpr const char *kHistoryReaderName = "talvo-history-reader";
// read FILE: a history (duplicate keys), verified, then every pair.
inline constexpr const char *kHistoryReadCommand = "read";
// check FILE: undo a write cut short, then read the file every way the program reads or
// writes a history (verify, walk every pair, each key's values in bulk, and a message
// stored under each key in a copy beside FILE, deleted afterwards); rebuild from salvage
// when any of that fails. Writes FILE only to repair it. A salvage sends a kept frame
// and a rebuilt frame: where the damaged file is kept, how many messages the rebuilt one
// holds.
inline constexpr const char *kHistoryCheckCommand = "check";
// The same for user.db (no duplicate keys): verified and walked; its salvage keeps every
// pair it reads.
inline constexpr const char *kAccountReadCommand = "read-user";
inline constexpr const char *kAccountCheckCommand = "check-user";
inline constexpr int kHistoryReaderDamaged = 3;
inline constexpr int kHistoryReaderSalvaged = 4;
inline constexpr int kReaderProgressMs = 250;

// What the reader may send about a file (or a file and its journal) of fileBytes: every
// pair once, each with its frame's nine bytes, is at most about four times the file
// (the smallest pair takes a few bytes of a page), and a megabyte more covers the frames
// of a small file. A stream past it comes from a walk that goes round in circles.
inline uint64_t readerOutputLimit(uint64_t fileBytes) {
    return fileBytes * 4 + (uint64_t{1} << 20);
}
// The largest file a check of one of fileBytes may write: its scratch copy (the file and
// one message per key), the salvage's copy, its dump (every item in hex, about twice the
// file) and the rebuilt file are each well under it.
inline uint64_t readerWriteLimit(uint64_t fileBytes) {
    return fileBytes * 4 + (uint64_t{1} << 20);
}

// The reader's path; by default the one beside the running program.
void setHistoryReaderPath(const std::string &path);
const std::string &historyReaderPath();
// How long a reader may go without sending anything before it is killed (a hanging one
// blocks whoever waits). A reader that keeps sending may run as long as it needs.
inline constexpr int kHistoryReaderTimeLimitMs = 20000;
void setHistoryReaderTimeLimit(int milliseconds);

// Which kind of database a file is: msg.db and its backups hold duplicate keys, user.db none.
enum class StoredKind { History, Account };

enum class HistoryRead {
    Read,        // every pair of the file, in its order
    Damaged,     // the reader found no whole file there (or no file), or sent past the bound
    Failed,      // the reader died, stalled or sent a broken stream
    NotStarted,  // the reader cannot be started: an installation fault
};
// Never writes path.
HistoryRead readHistoryFile(const std::string &path, std::vector<HistoryRecord> &records,
                            StoredKind kind = StoredKind::History);

enum class HistoryCheck {
    Whole,       // as it was, or a write cut short undone
    Salvaged,    // rebuilt from what salvage read; the damaged file is kept (keptPath)
    Failed,      // still damaged, or the reader (or its salvage) died, stalled or passed a bound
    NotStarted,  // the reader cannot be started: nothing was done to the file
};
struct FileCheck {
    HistoryCheck outcome = HistoryCheck::Whole;
    // The last damaged original the reader said it kept aside; empty when none.
    std::string keptPath;
    // Salvaged: the pairs the rebuilt file holds.
    uint64_t keptPairs = 0;
};
FileCheck checkHistoryFile(const std::string &path, StoredKind kind = StoredKind::History);

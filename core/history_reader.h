#pragma once

#include <string>
#include <vector>

#include "core/history_check_report.h"
#include "core/history_stream.h"

// Berkeley DB trusts the pages of a file as it verifies and walks them: a damaged or
// hostile history can crash or hang whatever process reads it. So a history file the
// program did not write itself in this run (a backup chosen for import or to add to,
// the account's own history at sign-in) is checked and read by talvo-history-reader, a
// program of ours beside this one, and this process only takes the pairs it hands over.

// What the reader is asked to do, and how it says the file is no whole history: one
// definition for both sides of the pipe.
inline constexpr const char *kHistoryReaderName = "talvo-history-reader";
// read FILE: verify, then every pair on standard output (history_stream.h).
inline constexpr const char *kHistoryReadCommand = "read";
// check FILE: undo a write cut short, then read the file every way the program reads or
// writes a history (verify, walk every pair, each key's values in bulk, and a message
// stored under each key in a copy beside FILE, deleted afterwards); rebuild from salvage
// when any of that fails. Writes FILE only to repair it. Once done, and only then, it
// writes its report on standard output (core/history_check_report.h): where it kept the
// damaged file, how many messages the rebuilt one holds.
inline constexpr const char *kHistoryCheckCommand = "check";
inline constexpr int kHistoryReaderDamaged = 3;
inline constexpr int kHistoryReaderSalvaged = 4;

// The reader's path; by default the one beside the running program.
void setHistoryReaderPath(const std::string &path);
// How long a reader may run before it is killed (a hanging one blocks whoever waits).
inline constexpr int kHistoryReaderTimeLimitMs = 20000;
void setHistoryReaderTimeLimit(int milliseconds);

enum class HistoryRead {
    Read,     // every pair of the file, in its order
    Damaged,  // the reader found no whole history there (or no file)
    Failed,   // the reader is missing, died, ran past its time or sent a broken stream
};
// Never writes path.
HistoryRead readHistoryFile(const std::string &path, std::vector<HistoryRecord> &records);

enum class HistoryCheck {
    Whole,     // as it was, or a write cut short undone
    Salvaged,  // rebuilt from what salvage read; the report says where the damaged file is
    Failed,    // still damaged, or the reader (or its salvage) died or ran past its time
};
// With report, what the reader reported is put there.
HistoryCheck checkHistoryFile(const std::string &path, HistoryCheckReport *report = nullptr);

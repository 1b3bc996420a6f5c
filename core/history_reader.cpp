/*
 * Runs the history reader as a child process on one file and turns its exit and its frame stream
 * into a result. runReader caps how much output it accepts by the sizes of the file and its
 * journal. readHistoryFile hands over records only after a zero exit with a complete stream.
 * checkHistoryFile maps the exit code to an outcome and also reports any kept path and rebuilt
 * count. The reader's path and stall limit are module state, changed by the setters.
 */
#include "core/history_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/storage_journal.h"
#include "platform/child_process.h"

namespace {

std::string readerPath;
int stallLimitMs = kHistoryReaderTimeLimitMs;

std::string besideThisProgram() {
    char self[4096];
    // readlink does not add a terminator, and a failure falls back to the bare program name.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return kHistoryReaderName;
    std::string path(self, static_cast<size_t>(n));
    // With no '/' in the path, rfind gives npos; npos + 1 wraps to 0, so the result is just the
    // reader's name.
    return path.substr(0, path.rfind('/') + 1) + kHistoryReaderName;
}

uint64_t sizeOf(const std::string &path) {
    struct stat st;
    // A missing or non-regular file counts as 0 bytes, leaving a limit of 1 MiB.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size)
                                                                 : 0;
}

struct ReaderRun {
    ChildEnd end;
    HistoryStreamParser stream;
    bool overBound = false;
};

// Runs the reader on path and takes its stream, up to what the file and its journal could
// give.
void runReader(const char *command, const std::string &path, ReaderRun &run) {
    // Example: a 10 MB file with no journal gives a limit of 40 MB plus 1 MiB.
    const uint64_t limit = readerOutputLimit(sizeOf(path) + sizeOf(journalPath(path)));
    uint64_t received = 0;
    run.end = runChild(historyReaderPath(), {command, path, std::to_string(::getpid())},
                       stallLimitMs, [&](const uint8_t *data, size_t size) {
                           // Raw bytes are counted and checked before parsing, so a chunk that
                           // passes the bound is never fed. The reader's own progress figure is
                           // then held to the same bound.
                           received += size;
                           run.overBound = received > limit;
                           if (run.overBound) return false;
                           run.stream.feed(data, size);
                           run.overBound = run.stream.progress() > limit;
                           return !run.overBound && !run.stream.malformed();
                       });
}

}  // namespace

void setHistoryReaderPath(const std::string &path) {
    readerPath = path;
}

const std::string &historyReaderPath() {
    if (readerPath.empty()) readerPath = besideThisProgram();
    return readerPath;
}

void setHistoryReaderTimeLimit(int milliseconds) {
    stallLimitMs = milliseconds;
}

HistoryRead readHistoryFile(const std::string &path, std::vector<HistoryRecord> &records,
                            StoredKind kind) {
    ReaderRun run;
    runReader(kind == StoredKind::History ? kHistoryReadCommand : kAccountReadCommand, path, run);
    const ChildEnd &end = run.end;
    if (!end.started) return HistoryRead::NotStarted;
    // The bound is checked before the exit code, so a reader that exited 0 after sending too much
    // still counts as Damaged.
    if (run.overBound) return HistoryRead::Damaged;
    if (end.exited && end.exitCode == kHistoryReaderDamaged) return HistoryRead::Damaged;
    if (!end.exited || end.exitCode != 0 || !run.stream.complete()) return HistoryRead::Failed;
    // records is left untouched on every other outcome.
    records = std::move(run.stream.records());
    return HistoryRead::Read;
}

FileCheck checkHistoryFile(const std::string &path, StoredKind kind) {
    ReaderRun run;
    runReader(kind == StoredKind::History ? kHistoryCheckCommand : kAccountCheckCommand, path, run);
    const ChildEnd &end = run.end;
    FileCheck check;
    // The kept path and rebuilt count come from whatever frames arrived, even when the outcome is
    // Failed.
    if (!run.stream.keptPaths().empty()) check.keptPath = run.stream.keptPaths().back();
    check.keptPairs = run.stream.rebuiltPairs();
    if (!end.started) {
        check.outcome = HistoryCheck::NotStarted;
    } else if (!end.exited || run.stream.malformed()) {
        check.outcome = HistoryCheck::Failed;
    } else if (end.exitCode == 0) {
        check.outcome = HistoryCheck::Whole;
    } else if (end.exitCode == kHistoryReaderSalvaged) {
        check.outcome = HistoryCheck::Salvaged;
    } else {
        check.outcome = HistoryCheck::Failed;
    }
    return check;
}

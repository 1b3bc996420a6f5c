#include "core/account_history.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/history_mark.h"
#include "core/history_reader.h"
#include "core/storage_journal.h"
#include "core/user_files.h"

namespace {

constexpr const char *kHistoryFile = "msg.db";

bool exists(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

AccountHistory checkedHistory(const std::string &path) {
    const std::string journal = journalPath(path);
    AccountHistory result;
    if (!exists(path) && !exists(journal)) return result;
    HistoryCheckReport report;
    switch (checkHistoryFile(path, &report)) {
        case HistoryCheck::Whole:
            return result;
        case HistoryCheck::Salvaged:
            result.outcome = AccountHistory::Salvaged;
            result.keptPath = report.keptPath;
            result.keptMessages = report.messages;
            return result;
        case HistoryCheck::Failed:
            break;
    }
    // The journal belongs to the file put aside: beside a new history it would write the
    // old pages into it.
    if (exists(path)) {
        result.keptPath = keepDamagedFile(path, false);
        // The folder does not let it move: it is read as it is.
        if (result.keptPath.empty()) return result;
    } else {
        result.keptPath = freeKeptName(path);
    }
    if (exists(journal)) std::rename(journal.c_str(), journalPath(result.keptPath).c_str());
    removeScratchCopies(path);
    result.outcome = AccountHistory::SetAside;
    return result;
}

}  // namespace

AccountHistory checkAccountHistory() {
    const std::string path = dataDir() + kHistoryFile;
    // A history as this program closed it, untouched since, is as its last check found it.
    const bool asLeft = !exists(journalPath(path)) && leftAsMarked(path);
    AccountHistory result;
    if (!asLeft) {
        removeMark(path);
        result = checkedHistory(path);
    }
    watchHistory();
    return result;
}

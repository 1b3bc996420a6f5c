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
constexpr const char *kAccountFile = "user.db";

bool exists(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

AccountFile checkAccountFile(const std::string &path, StoredKind kind) {
    const std::string journal = journalPath(path);
    AccountFile result;
    if (!exists(path) && !exists(journal)) return result;
    FileCheck check = checkHistoryFile(path, kind);
    switch (check.outcome) {
        case HistoryCheck::Whole:
            return result;
        case HistoryCheck::Salvaged:
            result.outcome = AccountFile::Salvaged;
            result.keptPath = check.keptPath;
            result.keptMessages = check.keptPairs;
            return result;
        case HistoryCheck::NotStarted:
            result.outcome = AccountFile::NotChecked;
            return result;
        case HistoryCheck::Failed:
            break;
    }
    // The journal belongs to the file put aside: beside a new file it would write the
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
    result.outcome = AccountFile::SetAside;
    return result;
}

}  // namespace

AccountFile checkAccountHistory() {
    const std::string path = dataDir() + kHistoryFile;
    // A history as this program closed it, untouched since, is as its last check found it.
    const bool asLeft = !exists(journalPath(path)) && leftAsMarked(path);
    AccountFile result;
    if (!asLeft) {
        removeMark(path);
        result = checkAccountFile(path, StoredKind::History);
        // A history no reader checked is never marked as checked at its close.
        if (result.outcome == AccountFile::NotChecked) return result;
    }
    watchHistory();
    return result;
}

AccountFile checkAccountUserFile() {
    return checkAccountFile(dataDir() + kAccountFile, StoredKind::Account);
}

AccountCheck checkAccountFiles() {
    AccountCheck check;
    check.user = checkAccountUserFile();
    if (check.user.outcome != AccountFile::NotChecked) check.history = checkAccountHistory();
    return check;
}

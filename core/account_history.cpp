#include "core/account_history.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/history_reader.h"
#include "core/storage_journal.h"
#include "core/user_files.h"

namespace {

bool exists(const std::string &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// "<path>.damaged", or with a number when an earlier damaged file already has the name:
// none is overwritten.
std::string freeKeptName(const std::string &path) {
    std::string name = path + ".damaged";
    for (int n = 2; exists(name); ++n) name = path + ".damaged-" + std::to_string(n);
    return name;
}

AccountFile checkAccountFile(const char *name, StoredKind kind) {
    const std::string path = dataDir() + name;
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
            return result;
        case HistoryCheck::NotStarted:
            result.outcome = AccountFile::NotChecked;
            return result;
        case HistoryCheck::Failed:
            break;
    }
    // The journal belongs to the file put aside: beside a new file it would write the
    // old pages into it.
    result.keptPath = freeKeptName(path);
    if (exists(path) && std::rename(path.c_str(), result.keptPath.c_str()) != 0) {
        // The folder does not let it move: it is read as it is.
        return result;
    }
    if (exists(journal)) std::rename(journal.c_str(), (result.keptPath + "-journal").c_str());
    ::unlink((path + ".salvaged").c_str());
    result.outcome = AccountFile::SetAside;
    return result;
}

}  // namespace

AccountFile checkAccountHistory() {
    return checkAccountFile("msg.db", StoredKind::History);
}

AccountFile checkAccountUserFile() {
    return checkAccountFile("user.db", StoredKind::Account);
}

AccountCheck checkAccountFiles() {
    AccountCheck check;
    check.user = checkAccountUserFile();
    if (check.user.outcome != AccountFile::NotChecked) check.history = checkAccountHistory();
    return check;
}

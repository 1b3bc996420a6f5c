#include "core/account_history.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/history_reader.h"
#include "core/storage_journal.h"
#include "core/user_files.h"

namespace {

constexpr const char *kHistoryFile = "msg.db";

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

}  // namespace

AccountHistory checkAccountHistory() {
    const std::string path = dataDir() + kHistoryFile;
    const std::string journal = journalPath(path);
    AccountHistory result;
    if (!exists(path) && !exists(journal)) return result;
    switch (checkHistoryFile(path)) {
        case HistoryCheck::Whole:
            return result;
        case HistoryCheck::Salvaged:
            result.outcome = AccountHistory::Salvaged;
            result.keptPath = path + ".damaged";
            return result;
        case HistoryCheck::Failed:
            break;
    }
    // The journal belongs to the file put aside: beside a new history it would write the
    // old pages into it.
    result.keptPath = freeKeptName(path);
    if (exists(path) && std::rename(path.c_str(), result.keptPath.c_str()) != 0) {
        // The folder does not let it move: it is read as it is.
        return result;
    }
    if (exists(journal)) std::rename(journal.c_str(), (result.keptPath + "-journal").c_str());
    ::unlink((path + ".salvaged").c_str());
    result.outcome = AccountHistory::SetAside;
    return result;
}

// talvo-history-reader read FILE | check FILE
//
// Whatever Berkeley DB does on a damaged file (crash, abort, loop) happens here and not
// in the program that asked; the program learns only the exit code and, for read, the
// pairs (core/history_stream.h), for check, what was kept (core/history_check_report.h). Exit
// codes: 0 done, kHistoryReaderDamaged when the file is no whole history, kHistoryReaderSalvaged
// when check rebuilt it, 1 otherwise.
#include <db.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/history_check_report.h"
#include "core/history_reader.h"
#include "core/history_stream.h"
#include "core/records.h"
#include "core/storage.h"
#include "core/storage_journal.h"

// Berkeley DB's verify keeps some of what it allocated when it meets a damaged file;
// under the leak checker of a sanitizer build that would turn every damaged file's exit
// code into the checker's.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libdb-5.3.so\nleak:__db_verify_internal\n";
}

namespace {

DB *openReadOnly(const std::string &path) {
    DB *db = nullptr;
    if (db_create(&db, nullptr, 0) != 0) return nullptr;
    if (db->set_flags(db, DB_DUP) != 0 ||
        db->open(db, nullptr, path.c_str(), nullptr, DB_HASH, DB_RDONLY, 0) != 0) {
        db->close(db, 0);
        return nullptr;
    }
    return db;
}

// Every pair of the file in its order, each handed to take; false when the walk stopped
// on an error of the library rather than at the end.
template <typename Take>
bool walk(const std::string &path, Take take) {
    DB *db = openReadOnly(path);
    if (db == nullptr) return false;
    DBC *cursor = nullptr;
    int status = db->cursor(db, nullptr, &cursor, 0);
    bool ok = status == 0;
    if (ok) {
        DBT key{}, data{};
        while ((status = cursor->get(cursor, &key, &data, DB_NEXT)) == 0) {
            if (!take(key, data)) break;
        }
        ok = status == DB_NOTFOUND;
        cursor->close(cursor);
    }
    db->close(db, 0);
    return ok;
}

int readFile(const std::string &path) {
    if (!verifies(path)) return kHistoryReaderDamaged;
    uint64_t count = 0;
    bool written = true;
    bool walked = walk(path, [&](const DBT &key, const DBT &data) {
        std::string frame = historyRecordFrame(key.data, key.size, data.data, data.size);
        written = std::fwrite(frame.data(), 1, frame.size(), stdout) == frame.size();
        ++count;
        return written;
    });
    if (!written) return 1;
    if (!walked) return kHistoryReaderDamaged;
    std::string end = historyEndFrame(count);
    if (std::fwrite(end.data(), 1, end.size(), stdout) != end.size()) return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}

bool exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A key of the file and how many values the walk met under it.
struct KeyRun {
    std::string key;
    uint64_t values = 0;
};

// The keys of the file in the walk's order, each with its number of values; false when
// the walk stopped on an error of the library.
bool walkKeys(const std::string &path, std::vector<KeyRun> &runs) {
    return walk(path, [&runs](const DBT &key, const DBT &) {
        const std::string_view name(static_cast<const char *>(key.data), key.size);
        if (runs.empty() || runs.back().key != name) runs.push_back({std::string(name), 0});
        ++runs.back().values;
        return true;
    });
}

// The file read as the message manager and the history lists read it: its distinct keys,
// then each key's values in bulk, all of them and the newest alone. They must be what
// the walk found.
bool readsInBulkAsWalked(const std::string &path, const std::vector<KeyRun> &runs) {
    DB *db = openReadOnly(path);
    if (db == nullptr) return false;
    bool same = true;
    DBC *cursor = nullptr;
    if (db->cursor(db, nullptr, &cursor, 0) == 0) {
        DBT key{}, data{};
        size_t at = 0;
        int status = 0;
        while (same && (status = cursor->get(cursor, &key, &data, DB_NEXT_NODUP)) == 0) {
            same =
                at < runs.size() &&
                runs[at++].key == std::string_view(static_cast<const char *>(key.data), key.size);
        }
        same = same && status == DB_NOTFOUND && at == runs.size();
        cursor->close(cursor);
    } else {
        same = false;
    }
    for (size_t i = 0; same && i < runs.size(); ++i) {
        same = readKeyValues(db, runs[i].key, 0) == runs[i].values &&
               readKeyValues(db, runs[i].key, 1) == 1;
    }
    db->close(db, 0);
    return same;
}

// A copy of the file takes one message under each key a message can be stored under,
// as a peer's message is stored, and is closed; the copy is then deleted.
bool takesAMessageUnderEveryKey(const std::string &path, const std::vector<KeyRun> &runs) {
    const std::string scratch = checkCopyPath(path);
    std::error_code error;
    if (!std::filesystem::copy_file(path, scratch,
                                    std::filesystem::copy_options::overwrite_existing, error)) {
        return false;
    }
    bool stored = true;
    if (DB *db = openDB(scratch, true)) {
        for (const KeyRun &run : runs) {
            ZynMsg msg;
            msg.text = "check";
            if (run.key == kSysMsgKey) {
                msg.qid = QID(SYSTEM_UIN);
            } else if (!msg.qid.parse(run.key)) {
                continue;
            }
            if (!(stored = putRecord(msg, db, run.key))) break;
        }
        stored = db->close(db, 0) == 0 && stored;
    } else {
        stored = false;
    }
    ::unlink(scratch.c_str());
    return stored;
}

// Every way the program reads or writes its history: verified, walked pair by pair, its
// keys read in bulk, a message stored under each of them.
bool readsWhole(const std::string &path) {
    std::vector<KeyRun> runs;
    return verifies(path) && walkKeys(path, runs) && readsInBulkAsWalked(path, runs) &&
           takesAMessageUnderEveryKey(path, runs);
}

// The report goes out last, once nothing else is written.
int finishCheck(const Salvage &salvaged, int result) {
    HistoryCheckReport report;
    report.keptPath = salvaged.keptPath;
    if (salvaged.rebuilt) report.messages = salvaged.keptPairs;
    const std::string out = formatHistoryCheckReport(report);
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return 1;
    return result;
}

int checkFile(const std::string &path) {
    Salvage salvaged = recoverInterruptedWrite(path, true);
    if (!exists(path)) return finishCheck(salvaged, 0);
    if (!salvaged.rebuilt) {
        if (readsWhole(path)) return finishCheck(salvaged, 0);
        salvaged = salvageDatabase(path, true);
    }
    const bool rebuiltWhole = salvaged.rebuilt && readsWhole(path);
    return finishCheck(salvaged, rebuiltWhole ? kHistoryReaderSalvaged : kHistoryReaderDamaged);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s read|check FILE\n", argv[0]);
        return 1;
    }
    const std::string command = argv[1];
    if (command == kHistoryReadCommand) return readFile(argv[2]);
    if (command == kHistoryCheckCommand) return checkFile(argv[2]);
    std::fprintf(stderr, "%s: unknown command %s\n", argv[0], argv[1]);
    return 1;
}

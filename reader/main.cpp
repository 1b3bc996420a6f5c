// talvo-history-reader read FILE | check FILE
//
// Whatever Berkeley DB does on a damaged file (crash, abort, loop) happens here and not
// in the program that asked; the program learns only the exit code and, for read, the
// pairs (core/history_stream.h). Exit codes: 0 done, kHistoryReaderDamaged when the file
// is no whole history, kHistoryReaderSalvaged when check rebuilt it, 1 otherwise.
#include <db.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/history_reader.h"
#include "core/history_stream.h"
#include "core/storage_journal.h"

// Berkeley DB's verify keeps some of what it allocated when it meets a damaged file;
// under the leak checker of a sanitizer build that would turn every damaged file's exit
// code into the checker's.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libdb-5.3.so\nleak:__db_verify_internal\n";
}

namespace {

// Every pair of the file in its order, each handed to take; false when the walk stopped
// on an error of the library rather than at the end.
template <typename Take>
bool walk(const std::string &path, Take take) {
    DB *db = nullptr;
    if (db_create(&db, nullptr, 0) != 0) return false;
    if (db->set_flags(db, DB_DUP) != 0 ||
        db->open(db, nullptr, path.c_str(), nullptr, DB_HASH, DB_RDONLY, 0) != 0) {
        db->close(db, 0);
        return false;
    }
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

int checkFile(const std::string &path) {
    recoverInterruptedWrite(path, true);
    if (!exists(path)) return 0;
    bool salvaged = false;
    if (!verifies(path)) {
        salvageDatabase(path, true);
        salvaged = true;
        if (!verifies(path)) return kHistoryReaderDamaged;
    }
    if (!walk(path, [](const DBT &, const DBT &) { return true; })) return kHistoryReaderDamaged;
    return salvaged ? kHistoryReaderSalvaged : 0;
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

// talvo-history-reader COMMAND FILE [PARENT-PID]: see core/history_reader.h.
//
// Whatever Berkeley DB does on a damaged file (crash, abort, loop) happens here and not
// in the program that asked; the program learns only the exit code and the frames this
// reader sends (core/history_stream.h). Exit codes: 0 done, kHistoryReaderDamaged when
// the file is no whole database, kHistoryReaderSalvaged when a check rebuilt it, 1
// otherwise.
#include <db.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TALVO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define TALVO_SANITIZED 1
#endif
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The address space the reader needs besides what the file's size asks for: the
// program's code and libraries, the library's cache and verify's page lists.
constexpr uint64_t kBaseAddressSpace = uint64_t{256} << 20;

// Where the frames go: the standard output the program gave us, moved aside.
FILE *frames = nullptr;
// The bytes of pairs the current walk went through so far, as a read would send them.
uint64_t goneThrough = 0;
Clock::time_point lastProgress;

bool sendFrame(const std::string &frame) {
    return std::fwrite(frame.data(), 1, frame.size(), frames) == frame.size();
}

// Tells the program the reader still works; at most a few times per progress period.
void reportProgress() {
    const Clock::time_point now = Clock::now();
    if (now - lastProgress < std::chrono::milliseconds(kReaderProgressMs / 4)) return;
    lastProgress = now;
    sendFrame(historyProgressFrame(goneThrough));
    std::fflush(frames);
}

// What a salvage kept aside and rebuilt, told at once: a reader that dies afterwards
// still leaves the kept original known.
void reportSalvage(const Salvage &salvaged) {
    if (!salvaged.keptPath.empty()) sendFrame(historyKeptFrame(salvaged.keptPath));
    if (salvaged.rebuilt) sendFrame(historyRebuiltFrame(salvaged.keptPairs));
    std::fflush(frames);
}

// dup: a history's kind.
DB *openReadOnly(const std::string &path, bool dup) {
    DB *db = nullptr;
    if (db_create(&db, nullptr, 0) != 0) return nullptr;
    if ((dup && db->set_flags(db, DB_DUP) != 0) ||
        db->open(db, nullptr, path.c_str(), nullptr, DB_HASH, DB_RDONLY, 0) != 0) {
        db->close(db, 0);
        return nullptr;
    }
    return db;
}

// Every pair of the file in its order, each handed to take; false when the walk stopped
// on an error of the library rather than at the end. dup: a history's kind.
template <typename Take>
bool walk(const std::string &path, bool dup, Take take) {
    DB *db = openReadOnly(path, dup);
    if (db == nullptr) return false;
    DBC *cursor = nullptr;
    int status = db->cursor(db, nullptr, &cursor, 0);
    bool ok = status == 0;
    if (ok) {
        DBT key{}, data{};
        while ((status = cursor->get(cursor, &key, &data, DB_NEXT)) == 0) {
            goneThrough += 9 + key.size + data.size;
            reportProgress();
            if (!take(key, data)) break;
        }
        ok = status == DB_NOTFOUND;
        cursor->close(cursor);
    }
    db->close(db, 0);
    return ok;
}

int readFile(const std::string &path, bool dup) {
    if (!verifies(path)) return kHistoryReaderDamaged;
    uint64_t count = 0;
    bool written = true;
    bool walked = walk(path, dup, [&](const DBT &key, const DBT &data) {
        written = sendFrame(historyRecordFrame(key.data, key.size, data.data, data.size));
        ++count;
        return written;
    });
    if (!written) return 1;
    if (!walked) return kHistoryReaderDamaged;
    if (!sendFrame(historyEndFrame(count))) return 1;
    return std::fflush(frames) == 0 ? 0 : 1;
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
    return walk(path, true, [&runs](const DBT &key, const DBT &) {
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
    DB *db = openReadOnly(path, true);
    if (db == nullptr) return false;
    bool same = true;
    DBC *cursor = nullptr;
    if (db->cursor(db, nullptr, &cursor, 0) == 0) {
        DBT key{}, data{};
        size_t at = 0;
        int status = 0;
        while (same && (status = cursor->get(cursor, &key, &data, DB_NEXT_NODUP)) == 0) {
            reportProgress();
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
        reportProgress();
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
            reportProgress();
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

// Every way the program reads or writes the file: verified, walked pair by pair and, for
// a history, its keys read in bulk and a message stored under each of them. Each walk
// counts its bytes from nothing: the program bounds what one walk could send.
bool readsWhole(const std::string &path, bool dup) {
    goneThrough = 0;
    if (!verifies(path)) return false;
    if (!dup) return walk(path, false, [](const DBT &, const DBT &) { return true; });
    std::vector<KeyRun> runs;
    return walkKeys(path, runs) && readsInBulkAsWalked(path, runs) &&
           takesAMessageUnderEveryKey(path, runs);
}

// dup: a history; without, user.db.
int checkFile(const std::string &path, bool dup) {
    Salvage salvaged = recoverInterruptedWrite(path, dup);
    reportSalvage(salvaged);
    if (!exists(path)) return 0;
    if (!salvaged.rebuilt) {
        if (readsWhole(path, dup)) return 0;
        salvaged = salvageDatabase(path, dup);
        reportSalvage(salvaged);
    }
    return salvaged.rebuilt && readsWhole(path, dup) ? kHistoryReaderSalvaged
                                                     : kHistoryReaderDamaged;
}

uint64_t sizeOf(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

void limit(int resource, uint64_t bytes) {
    rlimit bound{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(resource, &bound);
}

// Waits for the lock on the folder holding path, kept until the reader exits.
void lockFolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Dies with the program, and sends frames only where nothing else writes.
bool bindToParent(const char *parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Asked for after the fork: a parent gone before then has made this process an orphan.
    if (parent != nullptr && std::to_string(::getppid()) != parent) return false;
    int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return false;
    frames = ::fdopen(out, "wb");
    return frames != nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s read|check|read-user|check-user FILE [PARENT-PID]\n",
                     argv[0]);
        return 1;
    }
    if (!bindToParent(argc == 4 ? argv[3] : nullptr)) return 1;
    const std::string command = argv[1];
    const std::string path = argv[2];
    const bool check = command == kHistoryCheckCommand || command == kAccountCheckCommand;
    if (!check && command != kHistoryReadCommand && command != kAccountReadCommand) {
        std::fprintf(stderr, "%s: unknown command %s\n", argv[0], argv[1]);
        return 1;
    }
    const uint64_t fileBytes = sizeOf(path) + sizeOf(journalPath(path));
    limit(RLIMIT_FSIZE, readerWriteLimit(fileBytes));
#ifndef TALVO_SANITIZED
    limit(RLIMIT_AS, kBaseAddressSpace + 4 * fileBytes);
#endif
    if (check) lockFolderOf(path);
    struct stat st;
    // A pipe or a device under the file's name would block or never end the library's reads.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kHistoryReaderDamaged;
    lastProgress = Clock::now();
    setVerifyProgress(reportProgress);

    if (command == kHistoryReadCommand) return readFile(path, true);
    if (command == kAccountReadCommand) return readFile(path, false);
    return checkFile(path, command == kHistoryCheckCommand);
}

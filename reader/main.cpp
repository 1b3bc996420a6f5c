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
// The bytes of pairs gone through so far, as a read would send them.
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

// A damaged original was put aside under path.
void reportKept(const std::string &path) {
    sendFrame(historyKeptFrame(path));
    std::fflush(frames);
}

// Every pair of the file in its order, each handed to take; false when the walk stopped
// on an error of the library rather than at the end. dup: a history's kind.
template <typename Take>
bool walk(const std::string &path, bool dup, Take take) {
    DB *db = nullptr;
    if (db_create(&db, nullptr, 0) != 0) return false;
    if ((dup && db->set_flags(db, DB_DUP) != 0) ||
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

// dup: a history; without, user.db.
int checkFile(const std::string &path, bool dup) {
    recoverInterruptedWrite(path, dup);
    if (!exists(path)) return 0;
    bool salvaged = false;
    if (!verifies(path)) {
        salvageDatabase(path, dup);
        reportKept(path + ".damaged");
        salvaged = true;
        if (!verifies(path)) return kHistoryReaderDamaged;
    }
    if (!walk(path, dup, [](const DBT &, const DBT &) { return true; })) {
        return kHistoryReaderDamaged;
    }
    return salvaged ? kHistoryReaderSalvaged : 0;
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

#include "core/storage_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/storage.h"

namespace {

// The lock lives on a file of its own: a lock on the folder itself is not honoured by
// every network file system.
constexpr const char *kLockFile = "talvo.lock";

int heldLock = -1;

bool sameFile(int fd, const std::string &path) {
    struct stat held, other;
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &other) == 0 &&
           held.st_dev == other.st_dev && held.st_ino == other.st_ino;
}

}  // namespace

UserFolderResult enterUserFolder(const std::string &folder) {
    std::string path = folder + kLockFile;
    if (heldLock >= 0 && sameFile(heldLock, path)) {
        setDataDir(folder);
        return UserFolderResult::Entered;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return UserFolderResult::Unavailable;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return taken ? UserFolderResult::InUse : UserFolderResult::Unavailable;
    }
    leaveUserFolder();
    heldLock = fd;
    setDataDir(folder);
    return UserFolderResult::Entered;
}

void leaveUserFolder() {
    // Nothing of the folder may stay open once another program may enter it.
    closeDataFiles();
    setDataDir(std::string());
    if (heldLock < 0) return;
    ::close(heldLock);
    heldLock = -1;
}

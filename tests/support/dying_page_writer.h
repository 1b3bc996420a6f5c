#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstddef>

// A page writer for setPageWriter (core/storage_journal.h) that lets
// dyingPageWritesLeft() more writes through, then kills the process with SIGKILL at the
// next: a program killed in the middle of writing a database.
inline long &dyingPageWritesLeft() {
    static long left = 0;
    return left;
}

inline ssize_t dyingPageWriter(int fd, const void *data, size_t size, off_t offset) {
    if (--dyingPageWritesLeft() < 0) raise(SIGKILL);
    return ::pwrite(fd, data, size, offset);
}

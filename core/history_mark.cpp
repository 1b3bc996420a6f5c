/*
 * Keeps the mark file "<path>.closed" beside a history. writeMark stores the file's stat as one
 * line of text. leftAsMarked stats the file again and compares the mark's bytes with that line,
 * and removeMark unlinks the mark.
 */
#include "core/history_mark.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>

namespace {

std::string markPath(const std::string &path) {
    return path + ".closed";
}

// The state as the mark holds it: compared as text, never parsed.
std::string stateText(const struct stat &st) {
    char text[160];
    // Nanoseconds are zero-padded to nine digits, so equal stats always print as equal text; a
    // failed snprintf gives an empty string.
    int n = std::snprintf(
        text, sizeof text,
        "%" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 ".%09ld %" PRId64 ".%09ld\n",
        static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
        static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
        st.st_mtim.tv_nsec, static_cast<int64_t>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

bool sameState(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool leftAsMarked(const std::string &path) {
    struct stat now;
    // lstat rather than stat: a symbolic link at path counts as unmarked, as does anything that is
    // not a regular file.
    if (::lstat(path.c_str(), &now) != 0 || !S_ISREG(now.st_mode)) return false;
    const int fd = ::open(markPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    char held[160];
    // A single read of at most 160 bytes; a longer mark reads back as 160 bytes, more than any
    // stateText line, so it never matches.
    const ssize_t n = ::read(fd, held, sizeof held);
    ::close(fd);
    return n > 0 && std::string(held, static_cast<size_t>(n)) == stateText(now);
}

void writeMark(const std::string &path, const struct stat &state) {
    const int fd =
        ::open(markPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    const std::string text = stateText(state);
    // A short write counts as a failure just like an error.
    const bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    // Half a mark matches no state, but it is no mark either.
    if (!whole) removeMark(path);
}

void removeMark(const std::string &path) {
    ::unlink(markPath(path).c_str());
}

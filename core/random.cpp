/*
 * Supplies the secure generator's bytes from getrandom, and from /dev/urandom when getrandom fails
 * or returns too few.
 */
#include "core/random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool fill(void *buffer, size_t size) {
    for (;;) {
        const ssize_t got = ::getrandom(buffer, size, 0);
        if (got == static_cast<ssize_t>(size)) return true;
        if (got < 0 && errno == EINTR) continue;
        // Anything other than a full fill or an interruption falls back to the device, which
        // refills the whole buffer.
        break;
    }
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    auto *at = static_cast<char *>(buffer);
    size_t left = size;
    while (left > 0) {
        const ssize_t got = ::read(fd, at, left);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        at += got;
        left -= static_cast<size_t>(got);
    }
    ::close(fd);
    return left == 0;
}

}  // namespace

int SystemRandom::next() {
    uint16_t value = 0;
    if (!fill(&value, sizeof value)) {
        std::fputs("no secure random source\n", stderr);
        std::abort();
    }
    // Keeps 15 bits, so 0xFFFF gives 32767.
    return value & 0x7FFF;
}

Random &systemRandom() {
    static SystemRandom source;
    return source;
}

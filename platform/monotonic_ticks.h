#pragma once

#include <time.h>

#include <cstdint>

// Milliseconds on the monotonic clock, cut to 32 bits. Header-only because the
// idle-input library, which links nothing of the program, must read the same clock.
inline uint32_t monotonicTicks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

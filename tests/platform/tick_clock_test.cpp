/*
 * Checks that tickCount gives CLOCK_MONOTONIC milliseconds cut to 32 bits, and that setTickSource
 * replaces the source and restores the real clock when given nullptr.
 */
#include "platform/tick_clock.h"

#include <gtest/gtest.h>
#include <time.h>

TEST(TickClock, CountsMonotonicMillisecondsCutTo32Bits) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast keeps the low 32 bits, so the checks below use unsigned subtraction, which still
    // works when the count wraps.
    uint32_t expected = static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                              static_cast<uint64_t>(now.tv_nsec) / 1000000u);
    uint32_t first = tickCount();
    // If first were behind expected, the subtraction would wrap to a huge value and fail, so this
    // checks that the clock is neither behind nor more than a second ahead.
    EXPECT_LT(first - expected, 1000u);
    timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    EXPECT_GE(tickCount() - first, 20u);
}

TEST(TickClock, TestsCanReplaceTheSource) {
    // The fixed value lies close to the 32-bit wrap.
    setTickSource([] { return 0xFFFFFFF0u; });
    EXPECT_EQ(tickCount(), 0xFFFFFFF0u);
    setTickSource(nullptr);
    EXPECT_NE(tickCount(), 0xFFFFFFF0u);
}

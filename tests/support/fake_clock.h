#pragma once

#include "core/clock.h"

// A clock the test moves by hand, so retransmission runs without waiting.
class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t start = 1000) : now_(start) {}
    int64_t nowSeconds() override { return now_; }
    // Moves with the same hand, so message times are known to the test.
    int64_t unixSeconds() override { return now_; }
    void advance(int64_t seconds) { now_ += seconds; }

private:
    int64_t now_;
};

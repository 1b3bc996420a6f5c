#pragma once

#include <chrono>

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

// The session's resend timers run ten times faster, as the headless clients' do
// (--clock-scale 10) in the end-to-end tests.
class FastClock : public Clock {
public:
    int64_t nowSeconds() override {
        auto elapsed = std::chrono::steady_clock::now() - start_;
        return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 100;
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

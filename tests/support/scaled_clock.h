#pragma once

#include <chrono>
#include <cstdint>

#include "core/clock.h"

// A session clock that runs scale times faster than real time, so that resending,
// time-outs and keep-alives come within a test's patience.
class ScaledClock : public Clock {
public:
    explicit ScaledClock(int scale) : scale_(scale) {}
    int64_t nowSeconds() override {
        auto elapsed = std::chrono::steady_clock::now() - start_;
        return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * scale_ /
               1000;
    }

private:
    int scale_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

// Whole seconds for send-queue expiry. Only differences matter, so a monotonic clock
// serves; tests hand in one they move by hand instead of waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowSeconds() = 0;
    // Seconds since 1970 (UTC), for times that travel in messages.
    virtual int64_t unixSeconds() { return static_cast<int64_t>(std::time(nullptr)); }
};

class SystemClock : public Clock {
public:
    int64_t nowSeconds() override {
        auto since = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::seconds>(since).count();
    }
};

inline Clock &systemClock() {
    static SystemClock clock;
    return clock;
}

#pragma once

#include <functional>
#include <utility>

#include "platform/event_timer.h"

// A timer the test fires by hand; it remembers how it was started.
class FakeTimer : public Timer {
public:
    explicit FakeTimer(std::function<void()> action = {}) : action_(std::move(action)) {}

    void start(int intervalMs) override { arm(intervalMs, false); }
    void startOnce(int intervalMs) override { arm(intervalMs, true); }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }

    // One tick, as the loop would deliver it; nothing when the timer is stopped.
    void fire() {
        if (!running_) return;
        if (once_) running_ = false;
        if (action_) action_();
    }
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    int interval() const { return intervalMs_; }
    int starts() const { return starts_; }

private:
    void arm(int intervalMs, bool once) {
        intervalMs_ = intervalMs;
        once_ = once;
        running_ = true;
        ++starts_;
    }

    std::function<void()> action_;
    int intervalMs_ = 0;
    int starts_ = 0;
    bool once_ = false;
    bool running_ = false;
};

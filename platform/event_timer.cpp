/*
 * Implements Timer on a wxTimer: Impl keeps the action and runs it from Notify, which wx calls on
 * the event loop's thread, and eventTimers hands out a factory that builds such timers.
 */
#include "platform/event_timer.h"

#include <wx/timer.h>

class EventTimer::Impl : public wxTimer {
public:
    explicit Impl(std::function<void()> action) : action_(std::move(action)) {}
    void Notify() override { action_(); }

private:
    std::function<void()> action_;
};

EventTimer::EventTimer(std::function<void()> action)
    : impl_(std::make_unique<Impl>(std::move(action))) {}

EventTimer::~EventTimer() = default;

void EventTimer::start(int intervalMs) {
    // Continuous mode repeats until stopped; wx restarts a timer that is already running.
    impl_->Start(intervalMs, wxTIMER_CONTINUOUS);
}

void EventTimer::startOnce(int intervalMs) {
    impl_->Start(intervalMs, wxTIMER_ONE_SHOT);
}

void EventTimer::stop() {
    impl_->Stop();
}

bool EventTimer::isRunning() const {
    return impl_->IsRunning();
}

TimerFactory eventTimers() {
    return [](std::function<void()> action) -> std::unique_ptr<Timer> {
        return std::make_unique<EventTimer>(std::move(action));
    };
}

#pragma once

#include <functional>
#include <memory>

// A timer whose ticks arrive on the thread that runs the event loop. Owners hold
// the interface so that tests can hand in a timer they fire themselves.
class Timer {
public:
    virtual ~Timer() = default;
    // Ticks every intervalMs until stopped; starting a running timer restarts it.
    virtual void start(int intervalMs) = 0;
    // Ticks once, intervalMs from now.
    virtual void startOnce(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// The real timer on the running wx event loop (console or GTK). The action may
// stop or restart the timer; it must not destroy it.
class EventTimer : public Timer {
public:
    explicit EventTimer(std::function<void()> action);
    ~EventTimer() override;
    EventTimer(const EventTimer &) = delete;
    EventTimer &operator=(const EventTimer &) = delete;

    void start(int intervalMs) override;
    void startOnce(int intervalMs) override;
    void stop() override;
    bool isRunning() const override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Makes the timers of an owner that takes them from outside: event timers in the
// program, timers fired by hand in tests.
using TimerFactory = std::function<std::unique_ptr<Timer>(std::function<void()> action)>;

// Makes EventTimers.
TimerFactory eventTimers();

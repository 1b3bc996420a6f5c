#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/event_timer.h"
#include "ui/desktop/idle_check_model.h"

struct ZynOption;

// What the idle check needs of the main window.
class IdleOwner {
public:
    virtual uint32_t OwnStatus() = 0;
    virtual const ZynOption &Options() = 0;
    // Carries out a status change the check asks for.
    virtual void RunIdleCommand(IdleCommand command) = 0;

protected:
    ~IdleOwner() = default;
};

// Automatic away and back: binds the idle-input library from the program folder and
// runs the idle check every five seconds while a user is signed in with automatic
// status on. Without the library, or while it knows no input time (no display, no
// screen-saver extension), no check runs.
class IdleWatch {
public:
    static constexpr int kCheckMs = 5000;

    // programDir ends with "/". makeTimer makes the check's timer (an event timer when
    // empty).
    IdleWatch(IdleOwner &owner, std::string programDir, const TimerFactory &makeTimer = nullptr);
    ~IdleWatch();

    // The options were applied: the library is bound afresh when automatic status is
    // on, and the check starts when it can. It runs on while the user is signed out
    // (it does nothing then), so that it is there again after the next sign-in.
    void ApplyOptions(const ZynOption &options);
    // The user picked a status himself: an away now is his, not the check's.
    void UserChoseStatus() { check_.userChoseStatus(); }

    Timer &timer() { return *timer_; }

private:
    void OnTick();

    IdleOwner &owner_;
    std::string libraryPath_;
    std::unique_ptr<Timer> timer_;
    IdleCheck check_;
};

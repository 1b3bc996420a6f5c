#include "ui/main/idle_watch.h"

#include "core/records.h"
#include "platform/idle_hook.h"
#include "platform/tick_clock.h"

IdleWatch::IdleWatch(IdleOwner &owner, std::string programDir, const TimerFactory &makeTimer)
    : owner_(owner),
      libraryPath_(std::move(programDir) + kIdleHookFileName),
      timer_((makeTimer ? makeTimer : eventTimers())([this] { OnTick(); })) {}

IdleWatch::~IdleWatch() {
    timer_->stop();
}

void IdleWatch::ApplyOptions(const ZynOption &options) {
    timer_->stop();
    idleHook().release();
    bound_ = (options.flags & OPT_AUTO_STATUS) && idleHook().bind(libraryPath_);
    Start();
}

void IdleWatch::OnSignIn() {
    if (owner_.Options().flags & OPT_AUTO_STATUS) Start();
}

void IdleWatch::OnLogout() {
    timer_->stop();
}

void IdleWatch::Start() {
    // A library that knows no input time (no display or no screen-saver extension)
    // would make every user look idle since the start of the clock.
    if (bound_ && idleHook().lastInputTick() != 0) timer_->start(kCheckMs);
}

void IdleWatch::OnTick() {
    const IdleCommand command =
        check_.check(owner_.OwnStatus(), tickCount(), idleHook().lastInputTick(), owner_.Options());
    if (command != IdleCommand::None) owner_.RunIdleCommand(command);
}

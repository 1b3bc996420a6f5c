#include "ui/desktop/idle_watch.h"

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
    const bool bound = (options.flags & OPT_AUTO_STATUS) && idleHook().bind(libraryPath_);
    // A library that knows no input time (no display or no screen-saver extension)
    // would make every user look idle since the start of the clock.
    if (bound && idleHook().lastInputTick() != 0) timer_->start(kCheckMs);
}

void IdleWatch::OnTick() {
    const IdleCommand command =
        check_.check(owner_.OwnStatus(), tickCount(), idleHook().lastInputTick(), owner_.Options());
    if (command != IdleCommand::None) owner_.RunIdleCommand(command);
}

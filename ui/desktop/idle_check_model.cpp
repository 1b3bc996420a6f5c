#include "ui/desktop/idle_check_model.h"

namespace {

constexpr uint32_t kBackWithinMs = 5000;

enum IdleAction : uint32_t { IDLE_OFFLINE = 1, IDLE_AWAY = 2, IDLE_INVISIBLE = 3 };

}  // namespace

IdleCommand IdleCheck::check(uint32_t status, uint32_t now, uint32_t lastInput,
                             const ZynOption &options) {
    if (status != STATUS_AWAY) awaySetByIdle_ = false;
    if (status == STATUS_OFFLINE || lastInput == 0) return IdleCommand::None;

    // Unsigned difference: right across the wrap of the tick count.
    const uint32_t idle = now - lastInput;
    // In 64 bits: a limit above 71,582 minutes would wrap to a few seconds in 32.
    const uint64_t limit = uint64_t{options.idleMinutes} * 60000u;
    if (options.idleMinutes != 0 && idle >= limit) {
        switch (options.idleAction) {
            case IDLE_OFFLINE:
                return IdleCommand::SetOffline;
            case IDLE_AWAY:
                // Away is visible: an invisible user who walks off stays invisible.
                if (status == STATUS_INVISIBLE) return IdleCommand::None;
                if (status != STATUS_AWAY) awaySetByIdle_ = true;
                return IdleCommand::SetAway;
            case IDLE_INVISIBLE:
                return IdleCommand::SetInvisible;
            default:
                return IdleCommand::None;
        }
    }
    if (status == STATUS_AWAY && awaySetByIdle_ && (options.flags & OPT_AUTO_BACK) &&
        idle <= kBackWithinMs) {
        awaySetByIdle_ = false;
        return IdleCommand::SetOnline;
    }
    return IdleCommand::None;
}

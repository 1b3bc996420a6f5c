#include "ui/desktop/idle_check_model.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kMinute = 60000;

ZynOption options(uint32_t minutes, uint32_t action, bool autoBack) {
    ZynOption o;
    o.idleMinutes = minutes;
    o.idleAction = action;
    o.flags = autoBack ? static_cast<uint32_t>(OPT_AUTO_BACK) : 0u;
    return o;
}

struct Case {
    const char *what;
    uint32_t status;
    uint32_t now;
    uint32_t lastInput;
    uint32_t minutes;
    uint32_t action;
    IdleCommand expected;
};

TEST(IdleCheck, OneTickDecides) {
    const Case cases[] = {
        {"offline: never checked", STATUS_OFFLINE, 20 * kMinute, 1, 10, 2, IdleCommand::None},
        {"no input tick known", STATUS_ONLINE, 20 * kMinute, 0, 10, 2, IdleCommand::None},
        {"below the limit", STATUS_ONLINE, 10 * kMinute, 1, 10, 2, IdleCommand::None},
        {"at the limit: away", STATUS_ONLINE, 10 * kMinute + 1, 1, 10, 2, IdleCommand::SetAway},
        {"action offline", STATUS_ONLINE, 11 * kMinute, 1, 10, 1, IdleCommand::SetOffline},
        {"action invisible", STATUS_AWAY, 11 * kMinute, 1, 10, 3, IdleCommand::SetInvisible},
        {"unknown action", STATUS_ONLINE, 11 * kMinute, 1, 10, 7, IdleCommand::None},
        {"minutes 0: no action", STATUS_ONLINE, 500 * kMinute, 1, 0, 2, IdleCommand::None},
        {"invisible stays invisible", STATUS_INVISIBLE, 11 * kMinute, 1, 10, 2, IdleCommand::None},
        {"invisible user, action offline", STATUS_INVISIBLE, 11 * kMinute, 1, 10, 1,
         IdleCommand::SetOffline},
        {"tick wrapped past 2^32", STATUS_ONLINE, 5 * kMinute, 0xFFFFFFFFu - 6 * kMinute, 10, 2,
         IdleCommand::SetAway},
        {"wrapped, still below", STATUS_ONLINE, 1000, 0xFFFFFF00u, 10, 2, IdleCommand::None},
        // 71,583 minutes would wrap to 2,144 ms in 32 bits.
        {"huge limit, a minute idle", STATUS_ONLINE, 2 * kMinute, kMinute, 71583, 2,
         IdleCommand::None},
        {"largest limit, a minute idle", STATUS_ONLINE, 2 * kMinute, kMinute, 0xFFFFFFFFu, 2,
         IdleCommand::None},
    };
    for (const Case &c : cases) {
        IdleCheck check;
        EXPECT_EQ(check.check(c.status, c.now, c.lastInput, options(c.minutes, c.action, true)),
                  c.expected)
            << c.what;
    }
}

TEST(IdleCheck, ComesBackOnlyFromItsOwnAway) {
    const ZynOption o = options(10, 2, true);
    IdleCheck check;
    ASSERT_EQ(check.check(STATUS_ONLINE, 11 * kMinute, 1, o), IdleCommand::SetAway);
    // Still idle: the action is asked again, and the away stays the check's own.
    EXPECT_EQ(check.check(STATUS_AWAY, 12 * kMinute, 1, o), IdleCommand::SetAway);
    // Input within five seconds of the tick: back online, once.
    EXPECT_EQ(check.check(STATUS_AWAY, 12 * kMinute, 12 * kMinute - 5000, o),
              IdleCommand::SetOnline);
    EXPECT_EQ(check.check(STATUS_AWAY, 12 * kMinute, 12 * kMinute - 1000, o), IdleCommand::None);

    // An away the user chose is his: input does not end it.
    IdleCheck chosen;
    EXPECT_EQ(chosen.check(STATUS_AWAY, 5 * kMinute, 5 * kMinute - 100, o), IdleCommand::None);
    // Nor when the idle limit passes while he is away and he then returns.
    EXPECT_EQ(chosen.check(STATUS_AWAY, 20 * kMinute, 1, o), IdleCommand::SetAway);
    EXPECT_EQ(chosen.check(STATUS_AWAY, 20 * kMinute, 20 * kMinute - 100, o), IdleCommand::None);

    // The user picks away himself after the check had set it.
    IdleCheck overridden;
    ASSERT_EQ(overridden.check(STATUS_ONLINE, 11 * kMinute, 1, o), IdleCommand::SetAway);
    overridden.userChoseStatus();
    EXPECT_EQ(overridden.check(STATUS_AWAY, 12 * kMinute, 12 * kMinute - 100, o),
              IdleCommand::None);

    // Without the auto-back option nothing comes back; with idle minutes 0 it still does.
    IdleCheck noBack;
    ASSERT_EQ(noBack.check(STATUS_ONLINE, 11 * kMinute, 1, options(10, 2, false)),
              IdleCommand::SetAway);
    EXPECT_EQ(noBack.check(STATUS_AWAY, 12 * kMinute, 12 * kMinute - 100, options(10, 2, false)),
              IdleCommand::None);
    EXPECT_EQ(noBack.check(STATUS_AWAY, 12 * kMinute, 12 * kMinute - 100, options(0, 2, true)),
              IdleCommand::SetOnline);
}

}  // namespace

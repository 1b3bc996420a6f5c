#pragma once

#include <cstdint>

#include "core/records.h"

// What the idle check asks of the main window on one tick.
enum class IdleCommand { None, SetOnline, SetOffline, SetAway, SetInvisible };

// Decides, every few seconds, whether the user's idle time calls for a change of
// status. Remembers whether the away in force was its own doing, because only that
// away is undone when the user comes back.
class IdleCheck {
public:
    // status: the own status now; now and lastInput: ticks of the same 32-bit
    // millisecond clock (lastInput 0: nothing is known of the input, no check).
    IdleCommand check(uint32_t status, uint32_t now, uint32_t lastInput, const ZynOption &options);

    // The user chose a status himself: an away from now on is his, not the check's.
    void userChoseStatus() { awaySetByIdle_ = false; }

private:
    bool awaySetByIdle_ = false;
};

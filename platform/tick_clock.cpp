/*
 * Reads ticks through a swappable function pointer; a null replacement falls back to the monotonic
 * source.
 */
#include "platform/tick_clock.h"

#include "platform/monotonic_ticks.h"

namespace {

TickSource current = monotonicTicks;

}  // namespace

uint32_t tickCount() {
    return current();
}

void setTickSource(TickSource source) {
    current = source ? source : monotonicTicks;
}

/*
 * Maps idle actions to lines of the idle action list and back, through one table whose order is
 * the list's order.
 */
#include "ui/options/idle_action_model.h"

namespace idle_action {

namespace {

constexpr uint32_t kActions[kListSize] = {STATUS_AWAY, STATUS_INVISIBLE, STATUS_OFFLINE};

}  // namespace

int lineOf(uint32_t action) {
    for (int line = 0; line < kListSize; ++line) {
        if (kActions[line] == action) return line;
    }
    return -1;
}

uint32_t actionOf(int line, uint32_t unchanged) {
    return line >= 0 && line < kListSize ? kActions[line] : unchanged;
}

}  // namespace idle_action

#pragma once

#include <cstdint>

#include "core/records.h"

// The automatic status change of the reply page: the idle action list shows away,
// invisible and offline, in that order, for the actions 2, 3 and 1.
namespace idle_action {

constexpr int kListSize = 3;
// The list line of an action; -1 for an action outside 1..3.
int lineOf(uint32_t action);
// The action of a list line; the action given for no line (-1).
uint32_t actionOf(int line, uint32_t unchanged);

}  // namespace idle_action

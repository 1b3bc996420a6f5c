#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the checking reader's check tells the program, once it is done, on its standard
// output (nothing else is written there by the check), one item a line:
//
//   kept PATH       the damaged file was kept aside under PATH
//   messages N      the number of messages the rebuilt history holds
//
// A line of another kind is skipped, so that either side may learn new ones first.
struct HistoryCheckReport {
    std::string keptPath;
    uint64_t messages = 0;
};

std::string formatHistoryCheckReport(const HistoryCheckReport &report);
// The first line of each kind counts; a count that is no decimal number, or does not
// fit, counts as none.
HistoryCheckReport parseHistoryCheckReport(const uint8_t *data, size_t size);

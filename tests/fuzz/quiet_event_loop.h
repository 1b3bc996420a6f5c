#pragma once

#include <cstdio>

#include "tests/support/event_loop.h"

// Starts the event loop once per process and sends standard output, where the
// sessions write their diagnostic lines, to /dev/null: they would only slow the run.
inline void startQuietEventLoop() {
    static const bool started = [] {
        startEventLoop();
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)started;
}

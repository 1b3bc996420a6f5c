#pragma once

#include <functional>

// For tests and headless programs: wx is started once per process (a console
// application and its event loop, unless an application with a loop of its own is
// already running, such as the GUI harness), so that sockets and timers work.
void startEventLoop();

// Runs the event loop until done() holds or timeoutMs have passed; returns done().
bool pumpUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Runs the event loop for about ms milliseconds.
void pumpFor(int ms);

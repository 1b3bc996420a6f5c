#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How a child program ended.
struct ChildEnd {
    bool started = false;
    bool exited = false;    // ended by itself through exit (not a signal)
    int exitCode = -1;      // when exited
    bool timedOut = false;  // ran past its time and was killed
};

// Runs program (a path, never looked up, never through a shell) with args as its own
// process, reads what it writes on standard output into onOutput as it comes, and
// waits for its end, at most timeLimitMs: then it is killed. Its standard input and
// error are /dev/null. The program runs threads, so the child is made by exec alone.
ChildEnd runChild(const std::string &program, const std::vector<std::string> &args, int timeLimitMs,
                  const std::function<void(const uint8_t *data, size_t size)> &onOutput);

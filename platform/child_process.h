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
    bool timedOut = false;  // wrote nothing for its time and was killed
    bool stopped = false;   // the output handler refused more and it was killed
};

// What the output handler says of the bytes it was given: whether more may come.
using ChildOutput = std::function<bool(const uint8_t *data, size_t size)>;

// Runs program (a path, never looked up, never through a shell) with args as its own
// process, hands what it writes on standard output to onOutput as it comes, and waits for
// its end. A child that writes nothing for stallLimitMs is killed: the time limit is on a
// child that stops making progress, not on a long task, so a child that works long
// writes something now and then. A handler that returns false has the child killed too.
// Its standard input and error are /dev/null. The program runs threads, so the child is
// made by exec alone.
//
// The child is started and waited for on a thread of its own, which lives exactly as
// long as the wait: a child that asks for a signal at its parent's death then gets it
// when the program dies, and not before. onOutput runs on that thread; the caller's thread
// meanwhile runs the wait (below), if one is set.
ChildEnd runChild(const std::string &program, const std::vector<std::string> &args,
                  int stallLimitMs, const ChildOutput &onOutput);

// What the calling thread does while a child runs: a window keeps drawing and shows that
// something takes long. None by default.
class ChildWait {
public:
    // Every 100 ms while the child runs, with the time waited so far.
    virtual void waiting(int waitedMs) = 0;
    // The child has ended, after at least one call of waiting.
    virtual void ended() = 0;

protected:
    ~ChildWait() = default;
};
// The caller keeps wait alive while it is set; null sets none.
void setChildWait(ChildWait *wait);

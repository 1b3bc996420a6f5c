#pragma once

#include <cstdint>
#include <string>

// The binding of the idle-input library: loaded by its full path in the program
// folder (never through the library search order, which a planted library could
// answer), asked for the tick of the last keyboard or mouse input.
class IdleHook {
public:
    virtual ~IdleHook() = default;
    // Lets any earlier library go, then loads this one and finds getLastTickCount.
    // False when the library or the function is missing, or the path is not absolute.
    virtual bool bind(const std::string &libraryPath) = 0;
    virtual void release() = 0;
    // The library's answer, 0 when nothing is bound (or it knows no input time).
    virtual uint32_t lastInputTick() = 0;
};

// The library's file name beside the program.
inline constexpr const char *kIdleHookFileName = "libTalvoHook.so";

// The binding in use: the real one unless a test installed another.
IdleHook &idleHook();
// nullptr restores the real one. Not owned.
void setIdleHook(IdleHook *replacement);

#pragma once

#include <cstdint>

// Milliseconds on the monotonic clock, cut to 32 bits, so they wrap after about 49.7
// days like the tick counts stored and compared elsewhere. The idle-input library
// reports the last input on this same clock, which is why it stands apart from wx.
uint32_t tickCount();

// Replaces the clock (tests); nullptr restores the monotonic one.
using TickSource = uint32_t (*)();
void setTickSource(TickSource source);

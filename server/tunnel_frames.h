#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Splits the frames of the HTTP tunnel (a u16 big-endian length, then that many
// bytes; empty frames included) off the start of bytes while the next one is whole,
// handing each to take. Returns the number of bytes used; the rest waits for more.
size_t takeTunnelFrames(const uint8_t *bytes, size_t length,
                        const std::function<void(const uint8_t *, size_t)> &take);

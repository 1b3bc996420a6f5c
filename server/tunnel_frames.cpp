/*
 * Consumes whole length-prefixed frames from the front and returns how far it got; a partial
 * length or frame stays for later.
 */
#include "server/tunnel_frames.h"

size_t takeTunnelFrames(const uint8_t *bytes, size_t length,
                        const std::function<void(const uint8_t *, size_t)> &take) {
    size_t at = 0;
    while (length - at >= 2) {
        const size_t frame = static_cast<size_t>(bytes[at] << 8 | bytes[at + 1]);
        if (length - at - 2 < frame) break;
        const uint8_t *start = bytes + at + 2;
        at += 2 + frame;
        take(start, frame);
    }
    return at;
}

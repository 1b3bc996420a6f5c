/*
 * Measures GB18030 characters in byte strings and cuts such strings on a character boundary.
 */
#include "core/gbk_text.h"

namespace {

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

}  // namespace

size_t gbkCharLength(const char *bytes, size_t available) {
    if (available == 0) return 0;
    auto b = [bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // ASCII bytes, 0x80, 0xFF, and a lead byte with nothing after it each count as one byte.
    if (b(0) < 0x80 || !inRange(b(0), 0x81, 0xFE) || available < 2) return 1;
    if (inRange(b(1), 0x40, 0x7E) || inRange(b(1), 0x80, 0xFE)) return 2;
    // Four-byte form: lead, digit, lead, digit, where each digit byte lies in 0x30–0x39.
    if (inRange(b(1), 0x30, 0x39) && available >= 4 && inRange(b(2), 0x81, 0xFE) &&
        inRange(b(3), 0x30, 0x39)) {
        return 4;
    }
    // Any other pair counts its first byte alone, so a walk over damaged text always moves
    // forward.
    return 1;
}

std::string cutGbk(const std::string &bytes, size_t maxBytes) {
    size_t end = 0;
    while (end < bytes.size()) {
        size_t n = gbkCharLength(bytes.data() + end, bytes.size() - end);
        // Stops at the first character that would pass the limit: "a" then a two-byte character,
        // limited to 2, keeps only "a".
        if (end + n > maxBytes) break;
        end += n;
    }
    return bytes.substr(0, end);
}

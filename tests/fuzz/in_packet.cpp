// Arbitrary bytes through the received-packet readers, in an order the input picks.
// Input: byte 0 picks the packet kind (low bit: 0 client-server, 1 peer), byte 1 is
// the number n of read operations, the next n bytes are the operations, the rest is
// the packet.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/packet.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void exercise(ZynInPacket &in, const uint8_t *data, size_t size, const uint8_t *ops,
              size_t opCount) {
    const uint8_t *end = data + size;
    size_t unread = 0;
    in.getRemaining(unread);
    bool overran = in.overran();
    for (size_t i = 0; i < opCount; ++i) {
        switch (ops[i] % 7) {
            case 0: {
                uint8_t v;
                in.readU8(v);
                break;
            }
            case 1: {
                uint16_t v;
                in.readU16(v);
                break;
            }
            case 2: {
                uint32_t v;
                in.readU32(v);
                break;
            }
            case 3: {
                const char *text = nullptr;
                in.readString(text);
                check(text != nullptr);
                if (*text != '\0') {
                    const auto *p = reinterpret_cast<const uint8_t *>(text);
                    check(p >= data && p < end);
                    check(std::memchr(p, 0, static_cast<size_t>(end - p)) != nullptr);
                }
                break;
            }
            case 4: {
                std::string text;
                in.readString(text);
                check(text.empty() || text.size() + 3 <= size);
                break;
            }
            case 5:
                (void)in.getCmd();
                break;
            default: {
                size_t count = 0;
                const uint8_t *rest = in.getRemaining(count);
                check(rest >= data && rest + count == end);
                break;
            }
        }
        size_t now = 0;
        in.getRemaining(now);
        check(now <= unread);  // the cursor only moves forward
        unread = now;
        check(in.overran() || !overran);  // once short, always short
        overran = in.overran();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < 2) return 0;
    bool peer = input[0] & 1;
    size_t opCount = input[1];
    if (size - 2 < opCount) opCount = size - 2;
    const uint8_t *ops = input + 2;
    const uint8_t *data = ops + opCount;
    size_t length = size - 2 - opCount;

    if (peer) {
        TcpInPacket in(data, length);
        exercise(in, data, length, ops, opCount);
    } else {
        UdpInPacket in(data, length);
        exercise(in, data, length, ops, opCount);
    }
    return 0;
}

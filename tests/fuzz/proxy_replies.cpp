// Arbitrary proxy replies through the tunnel's frame splitter and the HTTP reply
// readers: frames must stay inside the bytes and cover them in order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/packet.h"
#include "core/proxy.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint8_t *expected = data;
    const size_t used = splitTunnelFrames(data, size, [&](const uint8_t *frame, size_t length) {
        check(frame == expected + 2 && frame + length <= data + size);
        expected = frame + length;
        UdpInPacket packet(frame, length);
        uint32_t value = 0;
        packet.readU32(value);
        return true;
    });
    check(used <= size && data + used == expected);

    const char *text = reinterpret_cast<const char *>(data);
    const size_t replyLength = httpReplyLength(text, size);
    check(replyLength <= size);
    if (replyLength > 0) check(std::string(text + replyLength - 4, 4) == "\r\n\r\n");
    httpReplyOpensTunnel(std::string(text, size));
    return 0;
}

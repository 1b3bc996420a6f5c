// An HTTP proxy's side of a tunnel, arbitrary bytes over a real connection: the reply
// to CONNECT and the length-framed datagrams after it, cut into reads as the input
// says. Input: records of a u16 big-endian length (low 13 bits) and that many bytes,
// each one write of the fake proxy, taken by the client before the next is written.
// However the bytes are cut, the client must decide as the whole stream decides: the
// reply ends at its empty line (or fills the buffer), its status opens the tunnel or
// not, every whole frame of a datagram's size arrives once and in order, and a frame
// that could never fit the buffer ends the tunnel.
#include <sys/ioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/packet.h"
#include "core/proxy.h"
#include "core/socket_layer.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/quiet_event_loop.h"
#include "tests/support/fake_proxy.h"
#include "tests/support/proxy_at.h"

namespace {

int unread(int fd) {
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 ? count : 0;
}

struct Heard final : ProxyListener {
    void onEstablished(bool ok) override { established.push_back(ok); }
    bool onPacketReceived(UdpInPacket &packet) override {
        packets.emplace_back(reinterpret_cast<const char *>(packet.getData()), packet.getLength());
        return true;
    }
    std::vector<bool> established;
    std::vector<std::string> packets;
};

// What the client must have made of the stream, read whole.
struct Expected {
    std::vector<bool> established;
    std::vector<std::string> packets;
};

Expected expectedOf(const std::string &stream) {
    Expected expected;
    constexpr size_t kReplyRoom = HttpProxy::kBufferSize - 1;
    const size_t seen = std::min(stream.size(), kReplyRoom);
    size_t replyLength = httpReplyLength(stream.data(), seen);
    if (replyLength == 0) {
        if (seen < kReplyRoom) return expected;  // still waiting for the empty line
        replyLength = kReplyRoom;
    }
    if (!httpReplyOpensTunnel(std::string(stream.data(), strnlen(stream.data(), replyLength)))) {
        expected.established = {false};
        return expected;
    }
    expected.established = {true};
    const auto *frames = reinterpret_cast<const uint8_t *>(stream.data()) + replyLength;
    const size_t length = stream.size() - replyLength;
    // Where the frames stop: at one cut short, or at one longer than the buffer.
    size_t stop = 0;
    splitTunnelFrames(frames, length, [&](const uint8_t *frame, size_t size) {
        if (2 + size > HttpProxy::kBufferSize) return false;
        if (size >= UdpInPacket::kHeaderSize)
            expected.packets.emplace_back(reinterpret_cast<const char *>(frame), size);
        stop = static_cast<size_t>(frame - frames) + size;
        return true;
    });
    // What follows fills the buffer without making a whole frame: the tunnel ends.
    if (length - stop >= HttpProxy::kBufferSize) expected.established.push_back(false);
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    startQuietEventLoop();
    std::string stream;
    Heard heard;
    {
        FakeProxy proxy;
        HttpProxy http;
        http.setListener(&heard);
        check(http.start("server.example", proxyAt(proxy.port())), "the client did not start");
        check(proxy.expectRequest().size() > 0, "no CONNECT request came");
        for (size_t at = 0; at + 2 <= size && http.socket() >= 0;) {
            const size_t field = (static_cast<size_t>(data[at]) << 8 | data[at + 1]) & 0x1FFF;
            at += 2;
            const size_t length = std::min(field, size - at);
            const std::string bytes(reinterpret_cast<const char *>(data + at), length);
            at += length;
            if (bytes.empty()) continue;
            proxy.reply(bytes);
            stream += bytes;
            check(pumpUntil(
                      [&] {
                          return http.socket() < 0 ||
                                 (proxy.replySent() && unread(http.socket()) == 0);
                      },
                      2000),
                  "the client left bytes unread");
        }
    }
    closeAllSockets();

    const Expected expected = expectedOf(stream);
    check(heard.established == expected.established, "the tunnel was decided otherwise");
    check(heard.packets == expected.packets, "other datagrams arrived");
    return 0;
}

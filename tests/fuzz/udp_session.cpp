// Arbitrary datagrams into a client session. Input: byte 0 holds flags, then each
// datagram is a length byte and that many bytes. Flag 1 sends a login and two
// keep-alives first, so acknowledgements can find queued requests; flag 8 adds one
// request of every kind the server answers with data, so that those answers can be
// read; flag 2 patches version and session id into each datagram, so the fuzzer gets
// past those checks; flag 4 runs the retransmission scan after each datagram. The
// link never hears more than one event for each byte that came in.
#include "core/udp_session.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/link.h"
#include "tests/fuzz/quiet_event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/scripted_random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    startQuietEventLoop();
    if (size == 0) return 0;

    FakeLinkUi ui;
    ZynLink link(ui);
    ScriptedRandom random(3);
    FakeClock clock;
    UdpSession session(&link, random, clock, random);
    session.connect("127.0.0.1", 9);
    uint8_t flags = data[0];
    if (flags & 1) {
        session.login("pw", 0);
        session.sendKeepAlive();
        session.sendKeepAlive();
    }
    if (flags & 8) {
        session.getContactList();
        session.getUserInfo(QID(10002));
        session.getMyInfo();
        session.searchOnline("");
        session.addFriend(QID(10002));
        session.getServerList();
        session.getGroupList(0);
        session.searchGroup(7);
        session.getRemoteContactList();
        session.createGroup(0, "g", "");
        session.enterGroup(7, "");
        session.startGroup(7);
    }
    const uint32_t id = session.sessionId();
    for (size_t at = 1; at < size;) {
        size_t length = std::min<size_t>(data[at], size - at - 1);
        // A copy of exactly the datagram's size, so a read past its end is caught.
        std::vector<uint8_t> datagram(data + at + 1, data + at + 1 + length);
        at += 1 + length;
        if ((flags & 2) && datagram.size() >= 14) {
            uint8_t header[] = {0,
                                1,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(id >> 24),
                                static_cast<uint8_t>(id >> 16),
                                static_cast<uint8_t>(id >> 8),
                                static_cast<uint8_t>(id)};
            std::memcpy(datagram.data(), header, 2);
            std::memcpy(datagram.data() + 10, header + 10, 4);
        }
        UdpInPacket packet(datagram.data(), datagram.size());
        session.onPacketReceived(packet);
        if (flags & 4) {
            clock.advance(UdpSession::kResendSeconds);
            session.checkSendQueue();
        }
    }
    if (ui.calls.size() > size) std::abort();
    return 0;
}

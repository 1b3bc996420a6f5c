// A SOCKS5 proxy's replies to the server session's UDP-associate dialogue, and the
// datagrams its relay passes on. A fake proxy and relay on loopback; the session
// connects through them. Input: byte 0 bit 0 gives the proxy record a user name and
// password; then records of a u16 big-endian length and that many bytes. Without bit
// 15 of the length the bytes are one read on the control connection (the next record
// is written only once the session has read them, so a reply split over two records
// reaches it in two reads); with it they are one datagram from the relay. The relay
// port in the associate reply (its bytes 8 and 9) is the fake relay's, whatever the
// input says there, so that the datagrams can reach the session.
#include <arpa/inet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/link.h"
#include "core/proxy.h"
#include "core/udp_session.h"
#include "tests/fuzz/quiet_event_loop.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/loopback.h"
#include "tests/support/scripted_random.h"

namespace {

sockaddr_in localOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    return address;
}

bool sameAddress(const sockaddr_in &a, const sockaddr_in &b) {
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// Bytes that came to fd and are not read yet; 0 once fd is closed.
int unread(int fd) {
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 ? count : 0;
}

// The proxy's ends: the listening and the accepted control connection, and the relay.
class FakeSocks {
public:
    FakeSocks() {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        relay_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in any = loopbackAddress(0);
        bind(listen_, reinterpret_cast<const sockaddr *>(&any), sizeof any);
        bind(relay_, reinterpret_cast<const sockaddr *>(&any), sizeof any);
        ::listen(listen_, 1);
    }
    ~FakeSocks() {
        for (int fd : {control_, listen_, relay_})
            if (fd >= 0) close(fd);
    }

    uint16_t port() const { return ntohs(localOf(listen_).sin_port); }
    uint16_t relayPort() const { return localOf(relay_).sin_port; }  // network order

    // Takes the session's connection and its greeting, and finds the session's end of
    // it among this process's descriptors, to see when it has read what came.
    bool accept() {
        if (!pumpUntil(
                [&] {
                    if (control_ < 0)
                        control_ = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    return control_ >= 0 && unread(control_) >= 3;
                },
                2000))
            return false;
        uint8_t greeting[3];
        if (recv(control_, greeting, sizeof greeting, 0) != 3) return false;
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        getpeername(control_, reinterpret_cast<sockaddr *>(&peer), &length);
        const sockaddr_in own = localOf(control_);
        for (int fd = 3; fd < 1024; ++fd) {
            sockaddr_in theirs{};
            length = sizeof theirs;
            if (fd == control_ || getpeername(fd, reinterpret_cast<sockaddr *>(&theirs), &length))
                continue;
            if (sameAddress(theirs, own) && sameAddress(localOf(fd), peer)) {
                sessionEnd_ = fd;
                return true;
            }
        }
        return false;
    }

    // One read for the session. What the session sent meanwhile (the authentication,
    // the associate request) is taken first; the associate request tells where the
    // session's datagrams come from.
    void reply(std::vector<uint8_t> bytes) {
        takeRequests();
        // Once the associate request came, whatever follows is its reply.
        if (udpPeerKnown_) {
            for (size_t i = 0; i < bytes.size(); ++i) {
                const size_t at = associateFed_ + i;
                if (at == 8 || at == 9) bytes[i] = relayPort_[at - 8];
            }
            associateFed_ += bytes.size();
        }
        if (send(control_, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) return;
        pumpUntil([&] { return unread(sessionEnd_) == 0; }, 2000);
    }

    void datagram(const std::vector<uint8_t> &bytes, int sessionSocket) {
        takeRequests();
        if (!udpPeerKnown_) return;
        sendto(relay_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&udpPeer_),
               sizeof udpPeer_);
        pumpUntil([&] { return unread(sessionSocket) == 0; }, 2000);
    }

private:
    void takeRequests() {
        const uint16_t port = relayPort();
        std::memcpy(relayPort_, &port, 2);
        uint8_t bytes[512];
        ssize_t got;
        while ((got = recv(control_, bytes, sizeof bytes, 0)) > 0) {
            // The associate request: 5 3 0 1, the UDP socket's address and port.
            if (got == 10 && bytes[0] == 5 && bytes[1] == 3) {
                udpPeer_ = loopbackAddress(0);
                std::memcpy(&udpPeer_.sin_port, bytes + 8, 2);
                udpPeerKnown_ = true;
            }
        }
    }

    int listen_ = -1;
    int control_ = -1;
    int relay_ = -1;
    int sessionEnd_ = -1;
    uint8_t relayPort_[2] = {};
    size_t associateFed_ = 0;
    sockaddr_in udpPeer_{};
    bool udpPeerKnown_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    startQuietEventLoop();
    if (size == 0) return 0;

    FakeSocks proxy;
    {
        FakeLinkUi ui;
        ZynLink link(ui);
        link.myInfo.qid = QID(10001);
        link.options.flags = OPT_USE_PROXY;
        link.options.proxyType = PROXY_SOCKS5;
        link.options.port = 8000;
        ProxyInfo &record = link.options.proxies[PROXY_SOCKS5];
        record.host = "127.0.0.1";
        record.port = proxy.port();
        record.resolve = 1;
        if (data[0] & 1) {
            record.user = "user";
            record.passwd = "pw";
        }
        ScriptedRandom random(7);
        FakeClock clock;
        UdpSession session(&link, random, clock, random);
        session.connect("127.0.0.1", 8000);
        if (!proxy.accept()) {
            std::fprintf(stderr, "the session never reached the proxy\n");
            std::abort();
        }
        // A login waits for its answer, so that answers have a request to match.
        session.login("pw", STATUS_ONLINE);
        for (size_t at = 1; at + 2 <= size;) {
            const size_t field = static_cast<size_t>(data[at]) << 8 | data[at + 1];
            at += 2;
            const size_t length = std::min(field & 0x7FFF, size - at);
            std::vector<uint8_t> bytes(data + at, data + at + length);
            at += length;
            if (field & 0x8000) {
                proxy.datagram(bytes, session.socket());
            } else {
                proxy.reply(bytes);
            }
        }
    }
    closeAllSockets();
    return 0;
}

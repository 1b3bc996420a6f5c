// Arbitrary bytes from a peer into a message session. Input: byte 0 picks the session
// (bit 0 clear: one accepted on the "message" listener, which waits for a hello; set: an
// outgoing one through a SOCKS5 proxy, which waits for the proxy's replies and then
// carries frames); then each read is a u16 big-endian length and that many bytes. A
// contact numbered 2002 sits at 127.0.0.1, so its hellos are believed.
#include "core/tcp_session.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/link.h"
#include "core/msg_session.h"
#include "core/socket_layer.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_peer.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kContactUin = 2002;

TcpSession *acceptedSession(ZynLink &link, std::unique_ptr<FakePeer> &caller) {
    const uint16_t port = link.getListenPort("message");
    const size_t before = link.sessions.size();
    caller = FakePeer::dial(kLoopback, kLoopback, port);
    if (!pumpUntil([&] { return link.sessions.size() > before; }, 1000)) return nullptr;
    return link.sessions.back();
}

TcpSession *socksSession(ZynLink &link, FakePeer &proxy) {
    link.options.flags = OPT_USE_PROXY;
    link.options.proxyType = PROXY_SOCKS5;
    link.options.proxies[PROXY_SOCKS5].port = proxy.port();
    link.options.proxies[PROXY_SOCKS5].user = "user";
    link.options.proxies[PROXY_SOCKS5].passwd = "pw";
    link.publicIp = kLoopback;
    const QID peer(kContactUin);
    // Reported and LAN address equal, and not ours: reached through the proxy.
    ZynContact *contact = link.findContact(peer);
    contact->ip = contact->realIp = 0x7F000002;
    TcpSession *session = link.createSession("message", peer);
    session->setListener(new MsgSession(session));
    if (!session->connect(contact->ip, 4000, true)) return nullptr;
    if (!pumpUntil([&] { return session->state() == TcpSession::SESSION_SOCKS_METHOD; }, 1000))
        return nullptr;
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = [] {
        startEventLoop();
        return true;
    }();
    (void)started;
    if (size == 0) return 0;

    FakeLinkUi ui;
    ZynLink link(ui);
    link.myInfo.qid = QID(1001);
    link.myInfo.status = STATUS_ONLINE;
    auto contact = std::make_unique<ZynContact>();
    contact->qid = QID(kContactUin);
    contact->ip = kLoopback;
    link.contacts.push_back(std::move(contact));

    FakePeer proxy(kLoopback);
    std::unique_ptr<FakePeer> caller;
    TcpSession *session = (data[0] & 1) ? socksSession(link, proxy) : acceptedSession(link, caller);
    if (!session) {
        std::fprintf(stderr, "no session to feed\n");
        std::abort();
    }
    for (size_t at = 1; at + 2 <= size;) {
        size_t length = static_cast<size_t>(data[at]) << 8 | data[at + 1];
        at += 2;
        length = std::min(length, size - at);
        // A copy of exactly the read's size, so a read past its end is caught.
        std::vector<uint8_t> read(data + at, data + at + length);
        at += length;
        if (!session->receive(read.data(), read.size())) break;
    }
    link.logout();
    closeAllSockets();
    return 0;
}

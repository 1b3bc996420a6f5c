// Who is online for whom: the online list after login, and the events that tell a
// user's friends (the users with it on their list) that it came, changed or went.

#include <arpa/inet.h>

#include <algorithm>
#include <vector>

#include "core/packet.h"
#include "core/records.h"
#include "core/udp_protocol.h"
#include "server/server_actions.h"
#include "server/session_events.h"
#include "server/test_server.h"

namespace {

// An entry of the online list takes 18 bytes; this many fill most of a packet.
constexpr size_t kOnlineEntriesPerPacket = 200;

uint32_t publicIp(const ServerSession &session) {
    return ntohl(session.address().sin_addr.s_addr);
}

// The online sessions of the users that have uin on their list.
std::vector<ServerSession *> watchingSessions(TestServer &server, uint32_t uin) {
    std::vector<ServerSession *> sessions;
    for (uint32_t watcher : server.state().contacts.watchersOf(uin)) {
        ServerSession *session = server.findOnline(watcher);
        if (session && watcher != uin) sessions.push_back(session);
    }
    return sessions;
}

void sendUserOffline(TestServer &server, ServerSession &to, uint32_t uin) {
    auto packet = to.createPacket(UDP_SRV_USER_OFFLINE, 0);
    packet->writeU32(uin).writeString("");
    server.send(to, std::move(packet));
}

// The user's friends that are online and show it, as UDP_SRV_MULTI_ONLINE packets.
void sendOnlineList(TestServer &server, ServerSession &session) {
    std::vector<const ServerSession *> online;
    for (const QID &contact : server.state().contacts.contactsOf(session.uin)) {
        if (!contact.domain.empty()) continue;
        const ServerSession *friendSession = server.findOnline(contact.uin);
        if (friendSession && isVisible(friendSession->status)) online.push_back(friendSession);
    }
    for (size_t start = 0; start < online.size(); start += kOnlineEntriesPerPacket) {
        size_t count = std::min(kOnlineEntriesPerPacket, online.size() - start);
        auto packet = session.createPacket(UDP_SRV_MULTI_ONLINE, 0);
        packet->writeU16(static_cast<uint16_t>(count));
        for (size_t i = start; i < start + count; ++i) {
            const ServerSession &user = *online[i];
            packet->writeU32(user.uin).writeU32(user.status).writeU32(publicIp(user));
            packet->writeU16(user.tcpPort).writeU32(user.lanIp);
        }
        server.send(session, std::move(packet));
    }
}

}  // namespace

bool isVisible(uint32_t status) {
    return status == STATUS_ONLINE || status == STATUS_AWAY;
}

void sendUserOnline(TestServer &server, ServerSession &to, const ServerSession &user) {
    auto packet = to.createPacket(UDP_SRV_USER_ONLINE, 0);
    packet->writeU32(user.uin).writeU32(user.status).writeU32(publicIp(user));
    packet->writeU16(user.tcpPort).writeU32(user.lanIp).writeString("");
    server.send(to, std::move(packet));
}

void announceStatus(TestServer &server, const ServerSession &user, uint32_t oldStatus) {
    bool wasVisible = isVisible(oldStatus), visible = isVisible(user.status);
    if (!wasVisible && !visible) return;
    for (ServerSession *watcher : watchingSessions(server, user.uin)) {
        if (!wasVisible) {
            // Coming out of hiding: the friends need the addresses too.
            sendUserOnline(server, *watcher, user);
        } else if (!visible) {
            sendUserOffline(server, *watcher, user.uin);
        } else {
            auto packet = watcher->createPacket(UDP_SRV_STATUS_CHANGED, 0);
            packet->writeU32(user.uin).writeU32(user.status).writeString("");
            server.send(*watcher, std::move(packet));
        }
    }
}

void onLoggedIn(TestServer &server, ServerSession &session) {
    // A login as offline only fetches the account's lists (the registration wizard):
    // nobody hears of it and nothing waiting is handed out.
    if (session.status == STATUS_OFFLINE) return;
    sendGroupTypes(server, session);
    sendOnlineList(server, session);
    announceStatus(server, session, STATUS_OFFLINE);
    deliverWaitingMessages(server, session);
}

void onSessionEnding(TestServer &server, ServerSession &session) {
    server.state().deliveries.forget(session);
    // A newer login of the same user keeps it online and in its groups.
    if (server.findOnline(session.uin)) return;
    for (ServerSession *watcher : watchingSessions(server, session.uin)) {
        if (isVisible(session.status)) sendUserOffline(server, *watcher, session.uin);
    }
    leaveAllGroups(server, session.uin);
}

void onPacketAcknowledged(TestServer &server, ServerSession &session, uint16_t seq) {
    retireDelivery(server, session, seq);
}

void onPacketGivenUp(TestServer &server, ServerSession &session, const UdpOutPacket &packet) {
    retryDelivery(server, session, packet);
}

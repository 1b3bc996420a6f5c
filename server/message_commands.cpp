// Messages between users, broadcasts to a user's friends, and the web chat. Every
// message to a user of this server is kept until that user's client acknowledged it:
// a receiver that is offline gets it at its next login.

#include <string>

#include "core/packet.h"
#include "core/records.h"
#include "core/udp_protocol.h"
#include "server/command_table.h"
#include "server/server_actions.h"
#include "server/test_server.h"
#include "server/web_chat.h"

namespace {

// The relay adds the time to what the request carried; a text this long still fits.
constexpr size_t kMaxText = 4000;

void sendWaiting(TestServer &server, ServerSession &session, const MessageStore::Entry &entry) {
    const StoredMessage &message = entry.message;
    auto packet = session.createPacket(UDP_SRV_MESSAGE, 0);
    packet->writeU8(message.type).writeU32(message.sender).writeU32(message.when);
    packet->writeString(message.text).writeString(message.senderDomain);
    server.state().deliveries.sent(session, packet->seq, {session.uin, entry.id});
    server.send(session, std::move(packet));
}

// Authorisation answers travel as messages; the server keeps the lists in step. An
// acceptance adds the accepting user only to the list of one who asked it.
void followAuthorisation(TestServer &server, uint8_t type, uint32_t sender, uint32_t receiver) {
    ContactStore &contacts = server.state().contacts;
    if (type == MSG_AUTH_REQUEST) {
        contacts.recordRequest(sender, receiver);
    } else if (type == MSG_AUTH_REJECTED) {
        contacts.takeRequest(receiver, sender);
    } else if (type == MSG_AUTH_ACCEPTED && contacts.takeRequest(receiver, sender) &&
               contacts.add(receiver, QID(sender)) == ContactStore::Change::Done) {
        ServerSession *asker = server.findOnline(receiver);
        ServerSession *accepter = server.findOnline(sender);
        if (asker && accepter && isVisible(accepter->status)) {
            sendUserOnline(server, *asker, *accepter);
        }
    }
}

// Body: byte type, u32 receiver, text, receiver's domain. A message that cannot reach
// anybody (no such user here, another server, a full mailbox) is not answered, so the
// sender's client reports it as not sent.
void sendMessage(Request &request) {
    uint8_t type = 0;
    uint32_t receiver = 0;
    std::string text, domain;
    request.packet.readU8(type).readU32(receiver).readString(text).readString(domain);
    TestServer &server = request.server;
    if (!server.state().config.isOwnDomain(domain) || !server.accounts().find(receiver)) {
        request.outcome = "no user " + std::to_string(receiver) + "@" + domain + ", not answered";
        return;
    }
    if (text.size() > kMaxText) {
        request.outcome = "text too long, not answered";
        return;
    }
    StoredMessage message{type, request.session.uin, "",
                          static_cast<uint32_t>(server.clock().unixSeconds()), text};
    if (!relayMessage(server, receiver, message)) {
        request.outcome = "cannot keep more for " + std::to_string(receiver) + ", not answered";
        return;
    }
    server.acknowledge(request);
    followAuthorisation(server, type, request.session.uin, receiver);
    request.outcome = "type " + std::to_string(type) + " to " + std::to_string(receiver);
}

// Body: byte type, text. To every friend of the sender on this server.
void broadcastMessage(Request &request) {
    uint8_t type = 0;
    std::string text;
    request.packet.readU8(type).readString(text);
    TestServer &server = request.server;
    if (text.size() > kMaxText) {
        request.outcome = "text too long, not answered";
        return;
    }
    StoredMessage message{type, request.session.uin, "",
                          static_cast<uint32_t>(server.clock().unixSeconds()), text};
    size_t reached = 0;
    // A copy: relaying never changes the list, but the list is the store's.
    std::vector<QID> contacts = server.state().contacts.contactsOf(request.session.uin);
    for (const QID &contact : contacts) {
        if (contact.domain.empty() && relayMessage(server, contact.uin, message)) ++reached;
    }
    server.acknowledge(request);
    request.outcome = "to " + std::to_string(reached) + " friends";
}

// Body: u32 visitor, text. The answer waits for the visitor's page to collect it.
void webMessage(Request &request) {
    uint32_t visitor = 0;
    std::string text;
    request.packet.readU32(visitor).readString(text);
    TestServer &server = request.server;
    server.state().web.addReply(
        visitor, {request.session.uin, static_cast<uint32_t>(server.clock().unixSeconds()), text});
    server.acknowledge(request);
    request.outcome = "to visitor " + std::to_string(visitor);
}

}  // namespace

bool relayMessage(TestServer &server, uint32_t receiver, const StoredMessage &message) {
    uint64_t id = server.state().messages.keep(receiver, message);
    if (id == 0) return false;
    ServerSession *session = server.findOnline(receiver);
    if (session && session->status != STATUS_OFFLINE) {
        sendWaiting(server, *session, server.state().messages.waitingFor(receiver).back());
    }
    return true;
}

void deliverWaitingMessages(TestServer &server, ServerSession &session) {
    for (const MessageStore::Entry &entry : server.state().messages.waitingFor(session.uin)) {
        if (!server.state().deliveries.inFlight(session, entry.id)) {
            sendWaiting(server, session, entry);
        }
    }
}

void retireDelivery(TestServer &server, ServerSession &session, uint16_t seq) {
    Deliveries::Message delivered{};
    if (server.state().deliveries.take(session, seq, delivered)) {
        server.state().messages.remove(delivered.receiver, delivered.id);
    }
}

void retryDelivery(TestServer &server, ServerSession &session, const UdpOutPacket &packet) {
    Deliveries::Message pending{};
    if (!server.state().deliveries.take(session, packet.seq, pending)) return;
    // A client that went quiet gets it at its next login instead.
    if (session.ended ||
        server.clock().nowSeconds() - session.lastHeard > TestServer::kIdleSeconds ||
        !server.state().messages.find(pending.receiver, pending.id)) {
        return;
    }
    // The same seq, so a client that had it after all only acknowledges again.
    auto again = std::make_unique<UdpOutPacket>(packet);
    server.state().deliveries.sent(session, again->seq, pending);
    server.send(session, std::move(again));
}

bool sendVisitorMessage(TestServer &server, uint32_t user, uint32_t visitor,
                        const std::string &text) {
    ServerSession *session = server.findOnline(user);
    if (!session || session->status == STATUS_OFFLINE || text.size() > kMaxText) return false;
    auto packet = session->createPacket(UDP_SRV_WEB_MSG, 0);
    packet->writeU32(visitor).writeString(text);
    packet->writeU32(static_cast<uint32_t>(server.clock().unixSeconds()));
    server.send(*session, std::move(packet));
    return true;
}

void addMessageCommands(CommandTable &table) {
    table.add(UDP_SEND_MSG, {"SEND_MSG", true, sendMessage});
    table.add(UDP_BROADCAST_MSG, {"BROADCAST_MSG", true, broadcastMessage});
    table.add(UDP_WEB_MSG, {"WEB_MSG", true, webMessage});
}

// The server side of the contact list: the list itself, adding a friend under the
// friend's authorisation mode, and deleting one. Contacts on other servers are kept
// on the list as they are; this server tells nothing about them.

#include <string>

#include "core/packet.h"
#include "core/records.h"
#include "core/udp_protocol.h"
#include "server/command_table.h"
#include "server/server_actions.h"
#include "server/test_server.h"

namespace {

// A contact named with this server's own domain is kept with the empty domain.
QID contactKey(TestServer &server, uint32_t uin, const std::string &domain) {
    return QID(uin, server.state().config.isOwnDomain(domain) ? std::string() : domain);
}

// The numbers of the friends on this server.
void getContactList(Request &request) {
    std::vector<uint32_t> numbers;
    for (const QID &contact : request.server.state().contacts.contactsOf(request.session.uin)) {
        if (contact.domain.empty()) numbers.push_back(contact.uin);
    }
    auto reply = request.server.createReply(request, UDP_GET_CONTACTLIST);
    reply->writeU16(static_cast<uint16_t>(numbers.size()));
    for (uint32_t uin : numbers) reply->writeU32(uin);
    request.server.reply(request, std::move(reply));
    request.outcome = std::to_string(numbers.size()) + " contacts";
}

// The own domain, then the friends on other servers, as many as one packet holds.
void getRemoteContactList(Request &request) {
    const std::string &ownDomain = request.server.state().config.domain;
    std::vector<const QID *> remote;
    size_t bytes = UDP_HEADER_SIZE + ownDomain.size() + 3 + 2;
    for (const QID &contact : request.server.state().contacts.contactsOf(request.session.uin)) {
        if (contact.domain.empty()) continue;
        bytes += 4 + contact.domain.size() + 3;
        if (bytes > OutPacket::kBufferSize) break;
        remote.push_back(&contact);
    }
    auto reply = request.server.createReply(request, UDP_GET_REMOTE_CONTACTLIST);
    reply->writeString(ownDomain).writeU16(static_cast<uint16_t>(remote.size()));
    for (const QID *contact : remote) reply->writeU32(contact->uin).writeString(contact->domain);
    request.server.reply(request, std::move(reply));
    request.outcome = std::to_string(remote.size()) + " remote contacts";
}

uint8_t addLocalFriend(Request &request, const QID &target) {
    TestServer &server = request.server;
    ServerSession &session = request.session;
    const Account *account = server.accounts().find(target.uin);
    if (!account || target.uin == session.uin) return ADD_FRIEND_REFUSED;
    ContactStore &contacts = server.state().contacts;
    bool known = contacts.has(session.uin, target);
    if (!known) {
        if (account->authMode == AUTH_VERIFY) return ADD_FRIEND_AUTH_NEEDED;
        if (account->authMode != AUTH_ANYONE) return ADD_FRIEND_REFUSED;
        if (contacts.add(session.uin, target) != ContactStore::Change::Done) {
            return ADD_FRIEND_REFUSED;
        }
        // The friend learns of it from the server's "added you" message.
        relayMessage(
            server, target.uin,
            {MSG_ADDED, session.uin, "", static_cast<uint32_t>(server.clock().unixSeconds()), ""});
    }
    return ADD_FRIEND_ADDED;
}

// Body: u32 uin, domain. Answer: u32 uin, byte result, domain.
void addFriend(Request &request) {
    uint32_t uin = 0;
    std::string domain;
    request.packet.readU32(uin).readString(domain);
    TestServer &server = request.server;
    QID target = contactKey(server, uin, domain);
    uint8_t result = ADD_FRIEND_REFUSED;
    if (target.domain.empty()) {
        result = addLocalFriend(request, target);
    } else if (target.domain.size() <= QID::kMaxDomainLength &&
               server.state().contacts.add(request.session.uin, target) ==
                   ContactStore::Change::Done) {
        result = ADD_FRIEND_ADDED;
    }
    auto reply = server.createReply(request, UDP_ADD_FRIEND);
    reply->writeU32(uin).writeU8(result).writeString(domain);
    server.reply(request, std::move(reply));
    if (result == ADD_FRIEND_ADDED && target.domain.empty()) {
        ServerSession *friendSession = server.findOnline(uin);
        if (friendSession && isVisible(friendSession->status)) {
            sendUserOnline(server, request.session, *friendSession);
        }
    }
    request.outcome = target.toString() + " result " + std::to_string(result);
}

// Body: u32 uin, domain. Not answered when the changed list could not be stored.
void delFriend(Request &request) {
    uint32_t uin = 0;
    std::string domain;
    request.packet.readU32(uin).readString(domain);
    QID target = contactKey(request.server, uin, domain);
    ContactStore &contacts = request.server.state().contacts;
    if (target.domain.empty()) contacts.takeRequest(request.session.uin, uin);
    if (!contacts.remove(request.session.uin, target)) {
        request.outcome = "cannot store the list, not answered";
        return;
    }
    request.server.acknowledge(request);
    request.outcome = "deleted " + target.toString();
}

}  // namespace

void addContactCommands(CommandTable &table) {
    table.add(UDP_GET_CONTACTLIST, {"GET_CONTACTLIST", true, getContactList});
    table.add(UDP_GET_REMOTE_CONTACTLIST, {"GET_REMOTE_CONTACTLIST", true, getRemoteContactList});
    table.add(UDP_ADD_FRIEND, {"ADD_FRIEND", true, addFriend});
    table.add(UDP_DEL_FRIEND, {"DEL_FRIEND", true, delFriend});
}

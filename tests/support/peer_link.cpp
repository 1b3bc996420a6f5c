/*
 * Helpers that bring a ZynLink into the state a peer test needs: online under a number, torn down
 * afterwards, or holding a contact.
 */
#include "tests/support/peer_link.h"

#include <memory>

#include "core/socket_layer.h"
#include "tests/support/event_loop.h"

void goOnline(ZynLink &link, uint32_t uin, uint32_t publicIp) {
    startEventLoop();
    link.myInfo.qid = QID(uin);
    link.myInfo.status = STATUS_ONLINE;
    link.publicIp = publicIp;
}

void goOffline(ZynLink &link) {
    link.logout();
    closeAllSockets();
}

ZynContact *addContact(ZynLink &link, const QID &qid, uint32_t ip, uint16_t port, uint32_t realIp,
                       uint32_t kind) {
    auto contact = std::make_unique<ZynContact>();
    contact->qid = qid;
    contact->type = kind;
    contact->ip = ip;
    contact->port = port;
    contact->realIp = realIp;
    link.contacts.push_back(std::move(contact));
    // The pointer stays owned by link.contacts, and the contact lives on the heap, so growing the
    // list leaves it valid.
    return link.contacts.back().get();
}

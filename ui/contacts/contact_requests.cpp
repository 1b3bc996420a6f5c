/*
 * Forwards each contact request to the program's link and its server session. When no server
 * session exists, the sends return 0 and the plug-in accept does nothing, as the interface
 * promises for offline.
 */
#include "ui/contacts/contact_requests.h"

#include "core/link.h"
#include "core/records.h"
#include "core/udp_session.h"

uint32_t LinkContactRequests::sendMessage(uint8_t type, const QID &qid, const std::string &text) {
    return link_.udpSession ? link_.udpSession->sendMessage(type, qid, text) : 0;
}

uint32_t LinkContactRequests::addFriend(const QID &qid) {
    return link_.udpSession ? link_.udpSession->addFriend(qid) : 0;
}

uint32_t LinkContactRequests::delFriend(const QID &qid) {
    return link_.udpSession ? link_.udpSession->delFriend(qid) : 0;
}

// Needs no session: it only looks for qid among the link's contacts of the friend kind.
bool LinkContactRequests::isFriend(const QID &qid) const {
    return link_.findContact(qid, CONTACT_FRIEND) != nullptr;
}

uint32_t LinkContactRequests::sendPluginRequest(const std::string &name, const ZynContact &contact,
                                                const std::string &note) {
    // The link falls back on the server session, which a program never signed in lacks.
    return link_.udpSession ? link_.sendPluginRequest(name, contact, note) : 0;
}

// Offline the accept is dropped silently, since it returns nothing to report with.
void LinkContactRequests::acceptPluginRequest(const std::string &name, const ZynContact &contact,
                                              uint16_t port) {
    if (link_.udpSession) link_.acceptPluginRequest(name, contact, port);
}

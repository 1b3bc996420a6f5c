/*
 * Applies the server's online notices: only online or away pass, and then only for a contact found
 * as a friend, whose status and three address fields are overwritten.
 */
#include "core/presence.h"

#include "core/link.h"
#include "core/records.h"

bool isNoticeStatus(uint32_t status) {
    return status == STATUS_ONLINE || status == STATUS_AWAY;
}

ZynContact *applyOnlineNotice(ZynLink &link, const QID &qid, uint32_t status, uint32_t ip,
                              uint16_t port, uint32_t realIp) {
    if (!isNoticeStatus(status)) return nullptr;
    ZynContact *contact = link.findContact(qid, CONTACT_FRIEND);
    if (!contact) return nullptr;
    contact->status = status;
    contact->ip = ip;
    contact->port = port;
    contact->realIp = realIp;
    return contact;
}

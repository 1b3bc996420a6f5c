#pragma once

#include <cstdint>

#include "core/link.h"
#include "core/records.h"

// A link online as uin, seen by the server at publicIp, with the event loop running: how
// the tests of peer sessions and routing begin.
void goOnline(ZynLink &link, uint32_t uin, uint32_t publicIp);
// Every session closed (their listeners told) and every socket gone: how they end.
void goOffline(ZynLink &link);
// A contact of that kind, with the addresses its online notice would have given it.
ZynContact *addContact(ZynLink &link, const QID &qid, uint32_t ip, uint16_t port, uint32_t realIp,
                       uint32_t kind = CONTACT_FRIEND);

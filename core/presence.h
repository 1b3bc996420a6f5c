#pragma once

#include <cstdint>

#include "core/qid.h"

class ZynContact;
class ZynLink;

// What the program and the headless client both do with the presence notices of the
// server, so that the two keep contacts alike.

// Online and away are the statuses a notice may show; any other (invisible) is
// ignored, as the server reports such a user offline anyway.
bool isNoticeStatus(uint32_t status);

// A friend's status and addresses follow its online notice. The friend of qid so
// updated; nullptr when the status is ignored or qid is no friend (the caller may make
// it one and apply the notice again).
ZynContact *applyOnlineNotice(ZynLink &link, const QID &qid, uint32_t status, uint32_t ip,
                              uint16_t port, uint32_t realIp);

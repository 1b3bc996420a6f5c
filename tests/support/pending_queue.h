#pragma once

#include <memory>

#include "core/link.h"
#include "core/records.h"

// What the main window's TakePendingMsg does to the link's queue: the message that
// findPendingMsg finds, taken out and handed over; nullptr when none.
inline std::unique_ptr<ZynMsg> takePendingMsg(ZynLink &link, const QID *qid) {
    ZynMsg *found = link.findPendingMsg(qid);
    for (auto it = link.pendingMsgs.begin(); it != link.pendingMsgs.end(); ++it) {
        if (it->get() != found) continue;
        std::unique_ptr<ZynMsg> taken = std::move(*it);
        link.pendingMsgs.erase(it);
        return taken;
    }
    return nullptr;
}

// What the main window's PutBackPendingMsg does to the link's queue: the message goes
// first, a contact's or group's behind the system messages.
inline void putBackPendingMsg(ZynLink &link, std::unique_ptr<ZynMsg> msg) {
    auto &queue = link.pendingMsgs;
    auto position = queue.begin();
    while (!msg->isSysMsg() && position != queue.end() && (*position)->isSysMsg()) ++position;
    queue.insert(position, std::move(msg));
}

#include "ui/incoming/pending_queue_model.h"

#include <algorithm>
#include <list>

#include "core/link.h"
#include "core/records.h"
#include "ui/widgets/zynet_model.h"

namespace {

// A contact's own message: what the viewer and the send window take by its key. Group
// messages carry their sender's key too, but belong to the group's window.
bool isContactMsgOf(const ZynMsg &msg, const QID &qid) {
    return msg.groupId == 0 && !msg.isSysMsg() && msg.qid == qid;
}

bool hasContactMsg(const ZynLink &link, const QID &qid) {
    return std::any_of(link.pendingMsgs.begin(), link.pendingMsgs.end(),
                       [&](const auto &msg) { return isContactMsgOf(*msg, qid); });
}

}  // namespace

bool isTextMsg(const ZynMsg &msg) {
    return msg.type == MSG_TEXT || msg.type == MSG_AUTO_REPLY;
}

PendingQueue::PendingQueue(ZynLink &link, ZynetModel &list, PendingQueueView &view)
    : link_(link), list_(list), view_(view) {}

void PendingQueue::beforeEntering(const ZynMsg &msg) {
    if (link_.pendingMsgs.empty()) view_.startTrayFlash();
    // One jump per item, however many of its messages wait.
    if (msg.groupId != 0) {
        if (!link_.findPendingGroupMsg(msg.groupId)) list_.jumpGroup(msg.groupId, true);
    } else if (!msg.isSysMsg() && !hasContactMsg(link_, msg.qid)) {
        list_.jumpContact(msg.qid, true);
    }
}

void PendingQueue::QueueMsg(std::unique_ptr<ZynMsg> msg) {
    beforeEntering(*msg);
    link_.addPendingMsg(std::move(msg));
}

void PendingQueue::PutBack(std::unique_ptr<ZynMsg> msg) {
    beforeEntering(*msg);
    auto &queue = link_.pendingMsgs;
    auto position = queue.begin();
    if (!msg->isSysMsg()) {
        position = std::find_if(queue.begin(), queue.end(),
                                [](const auto &pending) { return !pending->isSysMsg(); });
    }
    queue.insert(position, std::move(msg));
}

std::unique_ptr<ZynMsg> PendingQueue::TakePendingMsg(const QID *qid) {
    auto &queue = link_.pendingMsgs;
    auto found = queue.end();
    if (!qid) {
        if (!queue.empty() && queue.front()->isSysMsg()) found = queue.begin();
    } else {
        found = std::find_if(queue.begin(), queue.end(),
                             [&](const auto &msg) { return isContactMsgOf(*msg, *qid); });
    }
    if (found == queue.end()) return nullptr;
    std::unique_ptr<ZynMsg> taken = std::move(*found);
    queue.erase(found);
    afterTaking(*taken);
    return taken;
}

std::unique_ptr<ZynMsg> PendingQueue::TakePendingText(const QID &qid) {
    auto &queue = link_.pendingMsgs;
    auto found = std::find_if(queue.begin(), queue.end(), [&](const auto &msg) {
        return isContactMsgOf(*msg, qid) && isTextMsg(*msg);
    });
    if (found == queue.end()) return nullptr;
    std::unique_ptr<ZynMsg> taken = std::move(*found);
    queue.erase(found);
    afterTaking(*taken);
    return taken;
}

template <typename Match>
std::vector<std::unique_ptr<ZynMsg>> PendingQueue::takeAll(Match match) {
    std::vector<std::unique_ptr<ZynMsg>> taken;
    auto &queue = link_.pendingMsgs;
    for (auto it = queue.begin(); it != queue.end();) {
        if (match(**it)) {
            taken.push_back(std::move(*it));
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

std::vector<std::unique_ptr<ZynMsg>> PendingQueue::TakeGroupMsgs(uint32_t groupId) {
    auto taken = takeAll([&](const ZynMsg &msg) { return msg.groupId == groupId; });
    list_.jumpGroup(groupId, false);
    if (!taken.empty() && link_.pendingMsgs.empty()) view_.stopTrayFlash();
    return taken;
}

void PendingQueue::RemoveContact(const QID &qid) {
    auto removed = takeAll([&](const ZynMsg &msg) { return isContactMsgOf(msg, qid); });
    list_.jumpContact(qid, false);
    if (!removed.empty() && link_.pendingMsgs.empty()) view_.stopTrayFlash();
}

void PendingQueue::RemoveGroup(uint32_t groupId) {
    TakeGroupMsgs(groupId);
}

void PendingQueue::ForgetAll() {
    const std::list<ItemMark> marks = list_.jumpList();
    for (const ItemMark &mark : marks) {
        if (mark.qid.isEmpty()) {
            list_.jumpGroup(mark.groupId, false);
        } else {
            list_.jumpContact(mark.qid, false);
        }
    }
    view_.stopTrayFlash();
    view_.restoreSysMsgButton();
}

void PendingQueue::afterTaking(const ZynMsg &taken) {
    if (taken.isSysMsg()) {
        if (!link_.findPendingMsg(nullptr)) view_.restoreSysMsgButton();
    } else if (!hasContactMsg(link_, taken.qid)) {
        list_.jumpContact(taken.qid, false);
    }
    if (link_.pendingMsgs.empty()) view_.stopTrayFlash();
}

const ZynMsg *firstPendingMsg(const ZynLink &link) {
    return link.pendingMsgs.empty() ? nullptr : link.pendingMsgs.front().get();
}

PendingIcon pendingIconOf(const ZynLink &link, const ZynMsg &msg) {
    PendingIcon icon;
    if (msg.isSysMsg()) {
        icon.kind = PendingIcon::System;
    } else if (msg.groupId != 0) {
        icon.group = link.findGroup(msg.groupId);
        if (icon.group) icon.kind = PendingIcon::Group;
    } else if (const ZynContact *contact = link.findContact(msg.qid)) {
        icon.kind = PendingIcon::Face;
        icon.face = contact->face;
    }
    return icon;
}

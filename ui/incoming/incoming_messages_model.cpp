#include "ui/incoming/incoming_messages_model.h"

#include <algorithm>

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "core/user_files.h"
#include "core/zyn_window.h"
#include "ui/app/history_notice_model.h"
#include "ui/incoming/incoming_windows.h"
#include "ui/incoming/pending_queue_model.h"
#include "ui/widgets/zynet_model.h"

IncomingMessages::IncomingMessages(ZynLink &link, ZynetModel &list, PendingQueue &queue,
                                   IncomingWindows &windows, IncomingActions &actions)
    : link_(link), list_(list), queue_(queue), windows_(windows), actions_(actions) {}

bool IncomingMessages::onRecvMsg(std::unique_ptr<ZynMsg> msg) {
    const QID qid = msg->qid;
    if (msg->type == MSG_AUTH_ACCEPTED) {
        actions_.requestUserInfo(qid);
        actions_.AddContact(qid, kFriendsFolder);
    }
    ZynContact *contact = link_.findContact(qid);
    if (!contact && !msg->isSysMsg()) contact = actions_.AddContact(qid, kStrangersFolder);

    if (msg->isSysMsg()) {
        if (!historyNotice().saved(saveMsg(*msg))) return false;
        link_.options.playSound(SOUND_SYSMSG);
        queue_.QueueMsg(std::move(msg));
        return true;
    }
    if (contact && contact->status == STATUS_OFFLINE && !(msg->flags & MSG_FLAG_RELAYED)) {
        // It spoke to us directly, so it is there.
        contact->status = STATUS_ONLINE;
        list_.updateContact(qid, true);
    }
    // Session requests are not kept in the history.
    if (msg->type != MSG_SESSION_REQUEST && !historyNotice().saved(saveMsg(*msg))) return false;
    link_.options.playSound(SOUND_MSG, contact);
    if (msg->type == MSG_SESSION_REQUEST) {
        queue_.QueueMsg(std::move(msg));
        return true;
    }
    if (shouldAutoReply(*msg)) actions_.sendAutoReply(qid, link_.options.autoReply);
    if (!contact) {
        queue_.QueueMsg(std::move(msg));
        return true;
    }
    showOrQueue(*contact, std::move(msg));
    return true;
}

bool IncomingMessages::shouldAutoReply(const ZynMsg &msg) const {
    // Two clients away with automatic replies would answer each other for ever.
    return link_.myInfo.status == STATUS_AWAY && (link_.options.flags & OPT_AUTO_REPLY) &&
           !link_.options.autoReply.empty() && msg.type != MSG_AUTO_REPLY;
}

bool IncomingMessages::onWebMessage(uint32_t uin, const std::string &text, uint32_t when) {
    auto msg = std::make_unique<ZynMsg>();
    msg->type = MSG_TEXT;
    msg->flags = MSG_FLAG_INCOMING;
    msg->qid = QID(uin, kWebVisitorDomain);
    msg->when = when;
    msg->text = text;

    ZynContact *contact = link_.findContact(msg->qid, CONTACT_WEB);
    if (!contact) {
        contact = actions_.AddContact(msg->qid, kVisitorsFolder);
        if (contact) {
            contact->status = STATUS_ONLINE;
            contact->flags |= CF_CHAT_MODE;
            list_.updateContact(msg->qid, true);
        }
    }
    if (!historyNotice().saved(saveMsg(*msg))) return false;
    link_.options.playSound(SOUND_MSG, contact);
    if (!contact) {
        queue_.QueueMsg(std::move(msg));
        return true;
    }
    showOrQueue(*contact, std::move(msg));
    return true;
}

void IncomingMessages::showOrQueue(ZynContact &contact, std::unique_ptr<ZynMsg> msg) {
    const bool mayOpen = mayOpenWindowFor(contact);
    // Session requests and the like wait in the queue for windows of their own.
    if ((contact.flags & CF_CHAT_MODE) && isTextMsg(*msg) && mayOpen &&
        windows_.showInChat(contact, *msg)) {
        return;
    }
    queue_.QueueMsg(std::move(msg));
    if (link_.findWindow(WINDOW_VIEW_MSG, &contact.qid)) {
        windows_.enableNextButton(contact);
    } else if ((link_.options.flags & OPT_POPUP_MSG) && mayOpen) {
        windows_.openViewer(contact);
    }
}

bool IncomingMessages::mayOpenWindowFor(const ZynContact &contact) const {
    if (contact.type != CONTACT_WEB) return true;
    auto isVisitorWindow = [this](const ZynWindow *window) {
        return (window->type == WINDOW_SEND_MSG || window->type == WINDOW_VIEW_MSG) &&
               link_.findContact(window->qid, CONTACT_WEB);
    };
    const bool ownWindow =
        std::any_of(link_.windows.begin(), link_.windows.end(), [&](const ZynWindow *window) {
            return isVisitorWindow(window) && window->qid == contact.qid;
        });
    if (ownWindow) return true;
    const auto open = std::count_if(link_.windows.begin(), link_.windows.end(), isVisitorWindow);
    return open < kMaxVisitorWindows;
}

void IncomingMessages::groupLeft(uint32_t groupId) {
    queue_.RemoveGroup(groupId);
}

void IncomingMessages::onRecvGroupMsg(std::unique_ptr<ZynMsg> msg) {
    ZynGroup *group = link_.findGroup(msg->groupId);
    if (!group) return;
    const bool open = link_.findGroupWindow(group->id) != nullptr;
    if ((open || group->msgOption == GROUP_MSG_POPUP) && windows_.showInGroupChat(*group, *msg)) {
        return;
    }
    queue_.QueueMsg(std::move(msg));
    link_.options.playSound(SOUND_MSG);
}

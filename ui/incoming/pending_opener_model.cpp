#include "ui/incoming/pending_opener_model.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "ui/app/list_click.h"
#include "ui/incoming/incoming_messages_model.h"
#include "ui/incoming/incoming_windows.h"
#include "ui/incoming/pending_queue_model.h"
#include "ui/widgets/zynet_model.h"

PendingOpener::PendingOpener(ZynLink &link, ZynetModel &list, PendingQueue &queue,
                             IncomingWindows &windows, std::function<void()> showMain)
    : link_(link), list_(list), queue_(queue), windows_(windows), showMain_(std::move(showMain)) {}

void PendingOpener::OpenContact(ZynContact &contact) {
    const int folder = list_.getCurrentFolder();
    std::unique_ptr<ZynMsg> msg = queue_.TakePendingMsg(&contact.qid);
    if (msg && msg->type == MSG_SESSION_REQUEST) {
        // Strangers and the blacklist get no session; a request no window could take
        // waits on.
        if (folder < kStrangersFolder && !windows_.openSessionRequest(*msg))
            queue_.PutBack(std::move(msg));
        return;
    }
    listClick().contact = contact.qid;
    if (folder >= kBlacklistFolder) {
        windows_.openDetails(contact.qid);
        return;
    }
    if (msg) queue_.PutBack(std::move(msg));
    OnContactMessage();
}

void PendingOpener::OnContactMessage() {
    ZynContact *contact = listClick().findContact(link_);
    if (!contact) return;
    std::unique_ptr<ZynMsg> msg = queue_.TakePendingMsg(&contact->qid);
    if (link_.myInfo.status == STATUS_OFFLINE && !msg) return;
    const bool chatMode = (contact->flags & CF_CHAT_MODE) != 0;
    // A chat window shows text only; another kind of message opens the viewer.
    if (msg && !(chatMode && isTextMsg(*msg))) {
        queue_.PutBack(std::move(msg));
        windows_.openViewer(*contact);
        return;
    }
    if (!msg) list_.jumpContact(contact->qid, false);
    if (!windows_.openChat(*contact)) {
        if (msg) queue_.PutBack(std::move(msg));
        return;
    }
    for (; msg; msg = queue_.TakePendingText(contact->qid)) {
        if (!windows_.showInChat(*contact, *msg)) {
            queue_.PutBack(std::move(msg));
            return;
        }
    }
}

void PendingOpener::OpenGroupChat(ZynGroup &group) {
    if (!windows_.openGroupChat(group)) return;
    std::vector<std::unique_ptr<ZynMsg>> msgs = queue_.TakeGroupMsgs(group.id);
    for (auto msg = msgs.begin(); msg != msgs.end(); ++msg) {
        if (windows_.showInGroupChat(group, **msg)) continue;
        // The rest go back as they stood, the last first.
        for (auto back = msgs.end(); back != msg;) queue_.PutBack(std::move(*--back));
        return;
    }
}

void PendingOpener::OnSysMsg() {
    if (std::unique_ptr<ZynMsg> msg = queue_.TakePendingMsg(nullptr)) {
        if (!windows_.openSysMsg(*msg)) queue_.PutBack(std::move(msg));
    } else {
        windows_.openSysHistory();
    }
}

void PendingOpener::OpenNextMsg() {
    while (!link_.pendingMsgs.empty()) {
        const ZynMsg &first = *link_.pendingMsgs.front();
        if (first.isSysMsg()) {
            OnSysMsg();
            return;
        }
        if (first.groupId != 0) {
            if (ZynGroup *group = link_.findGroup(first.groupId)) {
                OpenGroupChat(*group);
                return;
            }
            queue_.RemoveGroup(first.groupId);
            continue;
        }
        if (ZynContact *contact = link_.findContact(first.qid)) {
            OpenContact(*contact);
            return;
        }
        // Otherwise the queue would stay stuck behind it.
        queue_.RemoveContact(QID(first.qid));
    }
    if (showMain_) showMain_();
}

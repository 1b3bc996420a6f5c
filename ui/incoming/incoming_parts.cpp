#include "ui/incoming/incoming_parts.h"

#include "core/link.h"
#include "core/records.h"
#include "core/udp_session.h"
#include "ui/app/link_bridge.h"
#include "ui/app/main_window.h"

ZynContact *LinkIncomingActions::AddContact(const QID &qid, int folder) {
    return main_.AddContact(qid, folder);
}

void LinkIncomingActions::sendAutoReply(const QID &qid, const std::string &text) {
    link_.sendMessage(MSG_AUTO_REPLY, qid, text, false);
}

void LinkIncomingActions::requestUserInfo(const QID &qid) {
    if (link_.udpSession) link_.udpSession->getUserInfo(qid);
}

uint32_t LinkIncomingActions::answeredSeq() {
    return link_.udpSession ? link_.udpSession->ackseq : 0;
}

IncomingParts::IncomingParts(ZynLink &link, ZynetModel &list, PendingQueueView &view,
                             MainWindow &main, LinkBridge &bridge, std::function<void()> showMain)
    : bridge_(bridge),
      windows_(link),
      actions_(link, main),
      queue(link, list, view),
      opener(link, list, queue, windows_, std::move(showMain)),
      messages_(link, list, queue, windows_, actions_),
      finders_(link, list, actions_) {
    bridge_.setMessages(&messages_);
    bridge_.setFinders(&finders_);
}

IncomingParts::~IncomingParts() {
    bridge_.setMessages(nullptr);
    bridge_.setFinders(nullptr);
}

#include "core/link.h"

#include <algorithm>
#include <ctime>

#include "core/des.h"
#include "core/plugin.h"
#include "core/socket_layer.h"
#include "core/udp_session.h"
#include "core/zyn_window.h"
#include "platform/event_timer.h"

ZynLink *theLink = nullptr;

ZynLink::ZynLink(LinkUi &ui) : generator(static_cast<uint32_t>(std::time(nullptr))), ui(ui) {
    theLink = this;
    desInit(0);
    udpSession = std::make_unique<UdpSession>(this, generator);
}

ZynLink::~ZynLink() {
    // First, while the server session and the cipher still serve: a group's plug-in may
    // send a last command from its release.
    releaseGroups();
    // The logout request has no body, so it needs no cipher tables.
    desFree();
    unloadUser();
    udpSession.reset();
    closeAllSockets();
    clearPlugins();
    if (theLink == this) theLink = nullptr;
}

const ContactInfo *ZynLink::getContactInfo(const QID *qid) {
    if (!qid) return &myInfo;
    return findContact(*qid, -1);
}

Picture ZynLink::getFaceIcon(int face, int status) {
    return ui.getFaceIcon(face, status);
}

void ZynLink::popupMsg(const Picture &icon, const std::string &text, int seconds) {
    ui.popupMsg(icon, text, seconds);
}

bool ZynLink::onRecvMsg(std::unique_ptr<ZynMsg> msg) {
    return ui.onRecvMsg(std::move(msg));
}

void ZynLink::onNewUIN(const QID &qid) {
    ui.onNewUIN(qid);
}

void ZynLink::onContactListReply(const std::vector<QID> &contacts) {
    ui.onContactListReply(contacts);
}

void ZynLink::onRemoteContactListReply(const std::string &domain,
                                       const std::vector<QID> &contacts) {
    ui.onRemoteContactListReply(domain, contacts);
}

void ZynLink::onLoginReply(uint8_t error, uint32_t ip) {
    ui.onLoginReply(error, ip);
}

void ZynLink::onUserInfo(const ZynInfo &info) {
    if (ZynContact *contact = findContact(info.qid, -1)) {
        QID key = contact->qid;
        static_cast<ContactInfo &>(*contact) = static_cast<const ContactInfo &>(info);
        contact->qid = std::move(key);
    }
    ui.onUserInfo(info);
}

void ZynLink::onMyInfo() {
    ui.onMyInfo();
}

void ZynLink::onUserOnline(const QID &qid, uint32_t status, uint32_t ip, uint16_t port,
                           uint32_t realIp, bool fromList) {
    ui.onUserOnline(qid, status, ip, port, realIp, fromList);
}

void ZynLink::onUserOffline(const QID &qid) {
    if (ZynContact *friendContact = findContact(qid, CONTACT_FRIEND)) {
        friendContact->status = STATUS_OFFLINE;
        friendContact->ip = 0;
        friendContact->port = 0;
    }
    closeSessions(qid);
    ui.onUserOffline(qid);
}

void ZynLink::onStatusChanged(const QID &qid, uint32_t status) {
    ui.onStatusChanged(qid, status);
}

void ZynLink::onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) {
    ui.onSearchResult(std::move(results));
}

void ZynLink::onAddFriendReply(const QID &qid, uint8_t result) {
    ui.onAddFriendReply(qid, result);
}

void ZynLink::onConnect(bool ok) {
    ui.onConnect(ok);
}

void ZynLink::onServerListReply(const std::vector<ServerInfo> &servers) {
    ui.onServerListReply(servers);
}

void ZynLink::onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groupList) {
    ui.onGroupListReply(std::move(groupList));
}

void ZynLink::onSearchGroupReply(std::unique_ptr<GroupInfo> &&group) {
    ui.onSearchGroupReply(std::move(group));
}

void ZynLink::onCreateGroupReply(uint32_t groupId) {
    ui.onCreateGroupReply(groupId);
}

void ZynLink::onEnterGroupReply(uint32_t groupId, uint16_t error) {
    ui.onEnterGroupReply(groupId, error);
}

void ZynLink::onRecvGroupMsg(std::unique_ptr<ZynMsg> msg) {
    ui.onRecvGroupMsg(std::move(msg));
}

bool ZynLink::onWebMessage(uint32_t uin, const std::string &text, uint32_t when) {
    return ui.onWebMessage(uin, text, when);
}

void ZynLink::onSendError(uint32_t seq) {
    if (ZynWindow *window = findWaitingWindow(seq))
        window->onSendError(seq);
    else if (GroupWindow *groupWindow = findWaitingGroupWindow(seq))
        groupWindow->onSendError();
}

void ZynLink::onAck(uint32_t seq) {
    if (ZynWindow *window = findWaitingWindow(seq))
        window->onAck(seq);
    else if (GroupWindow *groupWindow = findWaitingGroupWindow(seq))
        groupWindow->onAck();
}

ZynContact *ZynLink::findContact(const QID &qid, int kind) const {
    for (const auto &contact : contacts) {
        if (contact->qid == qid && (kind == -1 || contact->type == static_cast<uint32_t>(kind)))
            return contact.get();
    }
    return nullptr;
}

ZynWindow *ZynLink::findWindow(int type, const QID *qid, uint32_t seq) const {
    for (ZynWindow *window : windows) {
        if (window->type == type && (!qid || window->qid == *qid) &&
            (seq == 0 || window->seq == seq))
            return window;
    }
    return nullptr;
}

ZynWindow *ZynLink::findWaitingWindow(uint32_t seq) const {
    // 0 is no request: a window that waits for nothing must not take it.
    if (seq == 0) return nullptr;
    for (ZynWindow *window : windows) {
        if (window->isSeq(seq)) return window;
    }
    return nullptr;
}

GroupWindow *ZynLink::findGroupWindow(uint32_t groupId) const {
    for (GroupWindow *window : groupWindows) {
        if (window->groupId == groupId) return window;
    }
    return nullptr;
}

GroupWindow *ZynLink::findWaitingGroupWindow(uint32_t seq) const {
    if (seq == 0) return nullptr;
    for (GroupWindow *window : groupWindows) {
        if (window->seq == seq) return window;
    }
    return nullptr;
}

ZynMsg *ZynLink::findPendingMsg(const QID *qid) const {
    if (!qid) {
        if (pendingMsgs.empty() || !pendingMsgs.front()->isSysMsg()) return nullptr;
        return pendingMsgs.front().get();
    }
    for (const auto &msg : pendingMsgs) {
        if (!msg->isSysMsg() && msg->qid == *qid) return msg.get();
    }
    return nullptr;
}

ZynMsg *ZynLink::findPendingGroupMsg(uint32_t groupId) const {
    for (const auto &msg : pendingMsgs) {
        if (msg->groupId == groupId) return msg.get();
    }
    return nullptr;
}

GroupTypeInfo *ZynLink::getGroupTypeInfo(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= groupTypes.size()) return nullptr;
    return groupTypes[static_cast<size_t>(index)];
}

void ZynLink::addPendingMsg(std::unique_ptr<ZynMsg> msg) {
    auto position = pendingMsgs.end();
    if (msg->isSysMsg()) {
        position = std::find_if(pendingMsgs.begin(), pendingMsgs.end(),
                                [](const auto &pending) { return !pending->isSysMsg(); });
    }
    pendingMsgs.insert(position, std::move(msg));
}

void ZynLink::removeSession(TcpSession *session) {
    auto it = std::find(sessions.begin(), sessions.end(), session);
    if (it != sessions.end()) sessions.erase(it);
}

void ZynLink::closeContact(const QID &qid) {
    closeSessions(qid);
    for (;;) {
        auto it = std::find_if(windows.begin(), windows.end(),
                               [&](const ZynWindow *window) { return window->qid == qid; });
        if (it == windows.end()) break;
        ZynWindow *window = *it;
        windows.erase(it);
        window->close();
    }
}

void ZynLink::logout() {
    if (myInfo.status != STATUS_OFFLINE) {
        udpSession->logout();
        myInfo.status = STATUS_OFFLINE;
    }
    // A login still under way has a session at the server too, which may already be
    // handing out the user's mailbox. Only a link at its end whose session was already
    // taken away (the tests do that) has none to stop.
    if (udpSession) udpSession->stopReceiving();
    closeAllSessions();
    for (const auto &contact : contacts) {
        contact->status = STATUS_OFFLINE;
        contact->ip = 0;
        contact->port = 0;
        contact->realIp = 0;
    }
}

bool ZynLink::holdsUnsentText() const {
    return std::any_of(windows.begin(), windows.end(),
                       [](const ZynWindow *window) { return window->holdsUnsentText(); }) ||
           std::any_of(groupWindows.begin(), groupWindows.end(),
                       [](const GroupWindow *window) { return window->holdsUnsentText(); });
}

void ZynLink::unloadUser() {
    ++userGeneration_;
    // A group's chat window sends in the user's session: left open it would send for
    // whoever comes next, or through a link that is gone. The groups go with the user
    // while the session is still the user's, so that what a group's plug-in says as it
    // is released goes out in it; the server counts the user out at the logout. A group
    // left behind would stand in the next user's way when it joins the same group.
    while (!groupWindows.empty()) {
        GroupWindow *window = groupWindows.front();
        groupWindows.pop_front();
        window->close();
    }
    leaveJoinedGroups();
    logout();
    // Each window is taken out before it is closed, so the loop ends even while the
    // toolkit still holds the window.
    while (!windows.empty()) {
        ZynWindow *window = windows.front();
        windows.pop_front();
        window->close();
    }
    contacts.clear();
    pendingMsgs.clear();
    openPluginRequests.clear();
    // Nothing of the user may outlive it: its number and password would sign it in
    // again, and its options would be written into whatever folder comes next.
    myInfo = ZynUser();
    options = ZynOption();
    profile.fileName.clear();
}

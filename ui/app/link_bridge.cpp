/*
 * Forwards each link event to the owner installed for its kind (sign-in, messages, contacts or
 * finders), and logs and drops the event when none is installed. Presence notices are first
 * applied to the link's contacts here, so owners receive contacts that are already updated.
 * Leaving a group closes its sheets and drops its pending messages before the contacts owner
 * handles the group. getFaceIcon turns the application's large face icon into PNG bytes.
 */
#include "ui/app/link_bridge.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/toplevel.h>

#include "core/group.h"
#include "core/link.h"
#include "core/presence.h"
#include "core/records.h"
#include "core/udp_replies.h"
#include "ui/app/main_window.h"
#include "ui/app/waiting_windows.h"
#include "ui/app/zyn_app.h"

template <typename Owner>
Owner *LinkBridge::owner(Owner *installed, const char *event) {
    // Names the event in the log and returns the pointer unchanged, so each caller can test it
    // inside its if.
    if (!installed) wxLogMessage("link event %s has no owner yet; dropped", event);
    return installed;
}

Picture LinkBridge::getFaceIcon(int face, int status) {
    Picture picture;
    // Without an application or a usable icon the picture stays empty.
    const wxIcon *icon = theApp ? theApp->GetLargeFaceIcon(face, status) : nullptr;
    if (!icon || !icon->IsOk()) return picture;
    wxBitmap bitmap;
    bitmap.CopyFromIcon(*icon);
    wxMemoryOutputStream out;
    // An encoding failure also returns an empty picture, not partial data.
    if (!bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) return picture;
    picture.data.resize(out.GetSize());
    out.CopyTo(picture.data.data(), picture.data.size());
    return picture;
}

void LinkBridge::popupMsg(const Picture &icon, const std::string &text, int seconds) {
    if (auto *to = owner(contacts_, "popupMsg")) to->popupMsg(icon, text, seconds);
}

bool LinkBridge::onRecvMsg(std::unique_ptr<ZynMsg> msg) {
    auto *to = owner(messages_, "onRecvMsg");
    // With no owner this returns false, so the message is not acknowledged and arrives again.
    return to && to->onRecvMsg(std::move(msg));
}

void LinkBridge::onNewUIN(const QID &qid) {
    if (auto *to = owner(signIn_, "onNewUIN")) to->onNewUIN(qid);
}

void LinkBridge::onContactListReply(const std::vector<QID> &contacts) {
    if (auto *to = owner(signIn_, "onContactListReply")) to->onContactListReply(contacts);
}

void LinkBridge::onRemoteContactListReply(const std::string &domain,
                                          const std::vector<QID> &contacts) {
    if (auto *to = owner(signIn_, "onRemoteContactListReply"))
        to->onRemoteContactListReply(domain, contacts);
}

void LinkBridge::onLoginReply(uint8_t error, uint32_t publicIp) {
    if (auto *to = owner(signIn_, "onLoginReply")) to->onLoginReply(error, publicIp);
}

void LinkBridge::onUserInfo(const ZynInfo &info) {
    if (auto *to = owner(contacts_, "onUserInfo")) to->onUserInfo(info);
}

void LinkBridge::onMyInfo() {
    if (auto *to = owner(contacts_, "onMyInfo")) to->onMyInfo();
}

void LinkBridge::onUserOnline(const QID &qid, uint32_t status, uint32_t ip, uint16_t port,
                              uint32_t realIp, bool fromList) {
    if (!link_ || !isNoticeStatus(status)) return;
    // A null result means the sender is not a contact yet; the user is then added to folder 0 and
    // the notice applied again. If adding fails, the event ends here.
    ZynContact *contact = applyOnlineNotice(*link_, qid, status, ip, port, realIp);
    if (!contact && mainWindow() && mainWindow()->AddContact(qid, 0))
        contact = applyOnlineNotice(*link_, qid, status, ip, port, realIp);
    if (!contact) return;
    if (auto *to = owner(contacts_, "onUserOnline")) to->onContactOnline(*contact, fromList);
}

void LinkBridge::onUserOffline(const QID &qid) {
    if (auto *to = owner(contacts_, "onUserOffline")) to->onUserOffline(qid);
}

void LinkBridge::onStatusChanged(const QID &qid, uint32_t status) {
    if (!link_ || !isNoticeStatus(status)) return;
    ZynContact *contact = link_->findContact(qid);
    if (!contact) return;
    // The old status is kept before it is overwritten so the owner can compare, for example away
    // then online.
    uint32_t previous = contact->status;
    contact->status = status;
    if (auto *to = owner(contacts_, "onStatusChanged")) to->onContactStatus(*contact, previous);
}

void LinkBridge::onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) {
    if (auto *to = owner(finders_, "onSearchResult")) to->onSearchResult(std::move(results));
}

void LinkBridge::onAddFriendReply(const QID &qid, uint8_t result) {
    if (auto *to = owner(finders_, "onAddFriendReply")) to->onAddFriendReply(qid, result);
}

void LinkBridge::onConnect(bool ok) {
    if (auto *to = owner(signIn_, "onConnect")) to->onConnect(ok);
}

void LinkBridge::onServerListReply(const std::vector<ServerInfo> &servers) {
    if (auto *to = owner(finders_, "onServerListReply")) to->onServerListReply(servers);
}

void LinkBridge::onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups) {
    if (auto *to = owner(finders_, "onGroupListReply")) to->onGroupListReply(std::move(groups));
}

void LinkBridge::onSearchGroupReply(std::unique_ptr<GroupInfo> &&group) {
    if (auto *to = owner(finders_, "onSearchGroupReply")) to->onSearchGroupReply(std::move(group));
}

void LinkBridge::onCreateGroupReply(uint32_t groupId) {
    if (auto *to = owner(finders_, "onCreateGroupReply")) to->onCreateGroupReply(groupId);
}

void LinkBridge::onEnterGroupReply(uint32_t groupId, uint16_t error) {
    if (auto *to = owner(finders_, "onEnterGroupReply")) to->onEnterGroupReply(groupId, error);
}

void LinkBridge::onRecvGroupMsg(std::unique_ptr<ZynMsg> msg) {
    if (auto *to = owner(messages_, "onRecvGroupMsg")) to->onRecvGroupMsg(std::move(msg));
}

bool LinkBridge::onWebMessage(uint32_t uin, const std::string &text, uint32_t when) {
    auto *to = owner(messages_, "onWebMessage");
    return to && to->onWebMessage(uin, text, when);
}

void closeGroupSheets(const std::function<bool(uint32_t groupId)> &which) {
    // Sheets are gathered before any closes, so closing does not disturb the walk over
    // wxTopLevelWindows.
    std::vector<GroupBoundWindow *> bound;
    for (wxWindow *window : wxTopLevelWindows) {
        auto *sheet = dynamic_cast<GroupBoundWindow *>(window);
        // Windows already being deleted are skipped so that none is closed twice.
        if (sheet && which(sheet->boundGroupId()) && !window->IsBeingDeleted())
            bound.push_back(sheet);
    }
    for (GroupBoundWindow *sheet : bound) sheet->closeForGroupLeft();
}

void LinkBridge::exitGroup(ZynGroup &group) {
    // The group's sheets go before the group: they are no windows of the registry.
    closeGroupSheets([&group](uint32_t groupId) { return groupId == group.id; });
    // Pending messages are dropped before the contacts owner handles the group.
    if (auto *to = owner(messages_, "exitGroup")) to->groupLeft(group.id);
    if (auto *to = owner(contacts_, "exitGroup")) to->exitGroup(group);
}

#include "ui/main/contact_events_model.h"

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "core/zyn_window.h"
#include "ui/app/waiting_windows.h"
#include "ui/main/main_session_model.h"
#include "ui/widgets/zynet_model.h"

ContactEventsModel::ContactEventsModel(ZynLink &link, ZynetModel &list, MainSession &session,
                                       ContactPopup contactPopup, PluginPopup pluginPopup)
    : link_(link),
      list_(list),
      session_(session),
      contactPopup_(std::move(contactPopup)),
      pluginPopup_(std::move(pluginPopup)) {}

void ContactEventsModel::NotifyOnline(ZynContact &contact) {
    if (!(link_.options.flags & OPT_ONLINE_NOTIFY)) return;
    link_.options.playSound(SOUND_ONLINE, &contact);
    list_.startFlash(contact.qid);
    if ((contact.flags & CF_NOTIFY_ONLINE) && contactPopup_) contactPopup_(contact, kOnlineTextId);
}

void ContactEventsModel::onContactOnline(ZynContact &contact, bool fromList) {
    const QID qid = contact.qid;
    list_.updateContact(qid, true);
    if (contact.flags & CF_GO_INVISIBLE) session_.setInvisible();
    // Going invisible closes sessions but keeps contacts; look the friend up again all
    // the same, as a session's end may reach the link.
    ZynContact *friendContact = link_.findContact(qid);
    if (!friendContact) return;
    if ((friendContact->flags & CF_GREET) && !friendContact->greeting.empty())
        link_.sendMessage(MSG_TEXT, qid, friendContact->greeting, false);
    if (!fromList) NotifyOnline(*friendContact);
}

void ContactEventsModel::onContactStatus(ZynContact &contact, uint32_t previous) {
    if (previous != STATUS_ONLINE && contact.status == STATUS_ONLINE) NotifyOnline(contact);
    list_.updateContact(contact.qid, true);
}

void ContactEventsModel::onUserOffline(const QID &qid) {
    list_.updateContact(qid, true);
    ZynContact *contact = link_.findContact(qid);
    if (contact && (contact->flags & CF_NOTIFY_OFFLINE) && contactPopup_)
        contactPopup_(*contact, kOfflineTextId);
}

void ContactEventsModel::onUserInfo(const ZynInfo &info) {
    if (ZynContact *contact = link_.findContact(info.qid)) {
        saveContact(*contact);
        list_.updateContact(contact->qid, false);
    }
    // The sheet that asked, whether the user is a stored contact or not. A reply that
    // answers nothing (0) must not reach a sheet that waits for nothing.
    uint32_t seq = link_.udpSession ? link_.udpSession->ackseq : 0;
    if (seq == 0) return;
    if (auto *sheet =
            dynamic_cast<DetailWindowReplies *>(link_.findWindow(WINDOW_VIEW_DETAIL, nullptr, seq)))
        sheet->onUserInfo(info);
}

void ContactEventsModel::onMyInfo() {
    saveUser(link_.myInfo);
    setOwnProfilePending(dataDir(), false);
}

void ContactEventsModel::exitGroup(ZynGroup &group) {
    list_.removeGroupItem(group.id);
}

void ContactEventsModel::popupMsg(const Picture &icon, const std::string &text, int seconds) {
    if (pluginPopup_) pluginPopup_(icon, text, seconds);
}

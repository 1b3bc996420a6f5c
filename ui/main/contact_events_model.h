#pragma once

#include <functional>
#include <string>

#include "ui/app/link_bridge.h"

class MainSession;
class ZynContact;
class ZynLink;
class ZynetModel;

// Keeps the contact list live: presence notices re-sort and flash the items, play the
// online sound and ask for the pop-ups, and profile replies update the stored contacts.
// The window shows the pop-ups; everything else is decided here.
class ContactEventsModel : public ContactEvents {
public:
    // A pop-up for contact with string textId ("%s(%s)上线!" or "%s(%s)下线!").
    using ContactPopup = std::function<void(const ZynContact &contact, int textId)>;
    // A pop-up a plug-in asked for.
    using PluginPopup =
        std::function<void(const Picture &icon, const std::string &text, int seconds)>;

    ContactEventsModel(ZynLink &link, ZynetModel &list, MainSession &session,
                       ContactPopup contactPopup, PluginPopup pluginPopup);

    static constexpr int kOnlineTextId = 200;
    static constexpr int kOfflineTextId = 201;
    static constexpr int kPopupSeconds = 3;

    // With the online notice option: the online sound, the item's flash, and the pop-up
    // when the contact asks for it.
    void NotifyOnline(ZynContact &contact);

    void onContactOnline(ZynContact &contact, bool fromList) override;
    void onContactStatus(ZynContact &contact, uint32_t previous) override;
    void onUserOffline(const QID &qid) override;
    // The stored contact is saved and redrawn; the details sheet waiting for this reply
    // gets the profile.
    void onUserInfo(const ZynInfo &info) override;
    void onMyInfo() override;
    void exitGroup(ZynGroup &group) override;
    void popupMsg(const Picture &icon, const std::string &text, int seconds) override;

private:
    ZynLink &link_;
    ZynetModel &list_;
    MainSession &session_;
    ContactPopup contactPopup_;
    PluginPopup pluginPopup_;
};

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/link_ui.h"

class ZynContact;
class ZynLink;

// The owners of the link's events. The part of the program that owns a kind of event
// implements its interface and installs itself on the bridge.

// The sign-in: the main window, or the registration wizard while it runs.
class SignInEvents {
public:
    virtual void onConnect(bool ok) = 0;
    virtual void onLoginReply(uint8_t error, uint32_t publicIp) = 0;
    virtual void onNewUIN(const QID &qid) = 0;
    // Only the registration wizard asks for the contact lists.
    virtual void onContactListReply(const std::vector<QID> &) {}
    virtual void onRemoteContactListReply(const std::string &, const std::vector<QID> &) {}

protected:
    ~SignInEvents() = default;
};

// Received messages: the pending queue and the conversation windows.
class MessageEvents {
public:
    // False when the message could not be stored: it is not acknowledged and comes again.
    virtual bool onRecvMsg(std::unique_ptr<ZynMsg> msg) = 0;
    virtual void onRecvGroupMsg(std::unique_ptr<ZynMsg> msg) = 0;
    virtual bool onWebMessage(uint32_t uin, const std::string &text, uint32_t when) = 0;
    // The user is leaving the group: its pending messages go.
    virtual void groupLeft(uint32_t groupId) = 0;

protected:
    ~MessageEvents() = default;
};

// Contacts and groups as the contact list shows them, and the notifications.
class ContactEvents {
public:
    // The friend came online or went away; its status and addresses are already taken
    // from the notice (a user who was no friend was made one first).
    virtual void onContactOnline(ZynContact &contact, bool fromList) = 0;
    // The contact's status is already the new one; previous is what it was.
    virtual void onContactStatus(ZynContact &contact, uint32_t previous) = 0;
    // After the link marked the friend offline.
    virtual void onUserOffline(const QID &qid) = 0;
    // After the link copied the profile into the stored contact.
    virtual void onUserInfo(const ZynInfo &info) = 0;
    virtual void onMyInfo() = 0;
    virtual void exitGroup(ZynGroup &group) = 0;
    virtual void popupMsg(const Picture &icon, const std::string &text, int seconds) = 0;

protected:
    ~ContactEvents() = default;
};

// Replies that windows wait for: the find wizards, the add-friend windows, the group
// wizards. The owner finds the waiting window in the registry.
class FinderEvents {
public:
    virtual void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) = 0;
    virtual void onServerListReply(const std::vector<ServerInfo> &servers) = 0;
    virtual void onAddFriendReply(const QID &qid, uint8_t result) = 0;
    virtual void onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups) = 0;
    virtual void onSearchGroupReply(std::unique_ptr<GroupInfo> &&group) = 0;
    virtual void onCreateGroupReply(uint32_t groupId) = 0;
    virtual void onEnterGroupReply(uint32_t groupId, uint16_t error) = 0;

protected:
    ~FinderEvents() = default;
};

// The program's one LinkUi. It draws nothing: each event goes to the owner installed
// for it, after the rules the headless client shares (core/presence.h). An event whose
// owner is not installed is logged and dropped (a message then, too).
class LinkBridge : public LinkUi {
public:
    // The link whose contacts the presence notices update; not owned.
    void setLink(ZynLink *link) { link_ = link; }
    void setSignIn(SignInEvents *owner) { signIn_ = owner; }
    SignInEvents *signIn() const { return signIn_; }
    void setMessages(MessageEvents *owner) { messages_ = owner; }
    void setContacts(ContactEvents *owner) { contacts_ = owner; }
    void setFinders(FinderEvents *owner) { finders_ = owner; }

    // The face picture as PNG bytes, from the application's large face pictures.
    Picture getFaceIcon(int face, int status) override;
    void popupMsg(const Picture &icon, const std::string &text, int seconds) override;
    // A message with no owner to take it is not kept: it comes again.
    bool onRecvMsg(std::unique_ptr<ZynMsg> msg) override;
    void onNewUIN(const QID &qid) override;
    void onContactListReply(const std::vector<QID> &contacts) override;
    void onRemoteContactListReply(const std::string &domain,
                                  const std::vector<QID> &contacts) override;
    void onLoginReply(uint8_t error, uint32_t publicIp) override;
    void onUserInfo(const ZynInfo &info) override;
    void onMyInfo() override;
    // Ignored unless online or away; a user who is no friend becomes one (the main
    // window's AddContact to folder 0), then takes the notice.
    void onUserOnline(const QID &qid, uint32_t status, uint32_t ip, uint16_t port, uint32_t realIp,
                      bool fromList) override;
    void onUserOffline(const QID &qid) override;
    // Ignored unless online or away, and for a key that is no contact.
    void onStatusChanged(const QID &qid, uint32_t status) override;
    void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) override;
    void onAddFriendReply(const QID &qid, uint8_t result) override;
    void onConnect(bool ok) override;
    void onServerListReply(const std::vector<ServerInfo> &servers) override;
    void onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups) override;
    void onSearchGroupReply(std::unique_ptr<GroupInfo> &&group) override;
    void onCreateGroupReply(uint32_t groupId) override;
    void onEnterGroupReply(uint32_t groupId, uint16_t error) override;
    void onRecvGroupMsg(std::unique_ptr<ZynMsg> msg) override;
    bool onWebMessage(uint32_t uin, const std::string &text, uint32_t when) override;
    // The group's information sheets close and its pending messages go first, then its
    // item.
    void exitGroup(ZynGroup &group) override;

private:
    // The owner, or nullptr after logging that event went nowhere.
    template <typename Owner>
    static Owner *owner(Owner *installed, const char *event);

    ZynLink *link_ = nullptr;
    SignInEvents *signIn_ = nullptr;
    MessageEvents *messages_ = nullptr;
    ContactEvents *contacts_ = nullptr;
    FinderEvents *finders_ = nullptr;
};

// Closes the open sheets of joined groups (windows bound to a group that the registry
// does not hold) whose group id which accepts.
void closeGroupSheets(const std::function<bool(uint32_t groupId)> &which);

// Makes owner the bridge's sign-in owner for its own lifetime, then hands the events back
// to the owner before it: the registration wizard takes them while it runs.
class SignInHandOver {
public:
    SignInHandOver(LinkBridge &bridge, SignInEvents &owner)
        : bridge_(bridge), before_(bridge.signIn()) {
        bridge.setSignIn(&owner);
    }
    ~SignInHandOver() { bridge_.setSignIn(before_); }
    SignInHandOver(const SignInHandOver &) = delete;
    SignInHandOver &operator=(const SignInHandOver &) = delete;

private:
    LinkBridge &bridge_;
    SignInEvents *before_;
};

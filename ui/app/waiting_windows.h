#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/qid.h"
#include "core/udp_replies.h"

struct ContactInfo;
class ZynMsg;

// A conversation window that shows received messages as they come: a contact's send
// window (WINDOW_SEND_MSG) and a group's chat window.
class MessageShower {
public:
    // Shows a copy; the caller keeps the message.
    virtual void OnRecvMessage(const ZynMsg &msg) = 0;

protected:
    ~MessageShower() = default;
};

// The viewer of a contact's unread messages (WINDOW_VIEW_MSG).
class PendingViewer {
public:
    // Another message of the contact was queued while the viewer is open.
    virtual void EnableNextButton() = 0;

protected:
    ~PendingViewer() = default;
};

// What the windows that wait for a server reply hear of it. Each window implements the
// interface of its kind beside its ZynWindow registration; the main window finds it in
// the registry and hands the reply on. A reply for a page that is not active is the
// window's to drop.

// The details sheet that asked the server for a user's profile (WINDOW_VIEW_DETAIL),
// a stored contact's or a stranger's.
class DetailWindowReplies {
public:
    // The profile answering the sheet's request.
    virtual void onUserInfo(const ContactInfo &info) = 0;

protected:
    ~DetailWindowReplies() = default;
};

// The find/add wizard (WINDOW_SEARCH).
class SearchWindowReplies {
public:
    // Shown while the result page is active.
    virtual void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) = 0;
    // Shown while the server page is active.
    virtual void onServerListReply(const std::vector<ServerInfo> &servers) = 0;
    // Shown while the add page is active; 0 added, 1 authorisation needed, 2 refused.
    virtual void onAddFriendReply(const QID &qid, uint8_t result) = 0;

protected:
    ~SearchWindowReplies() = default;
};

// A system-message window that asked to add its sender (WINDOW_SYS_MSG or
// WINDOW_ADD_FRIEND).
class AddFriendReplies {
public:
    virtual void OnAddFriendReply(uint8_t result) = 0;

protected:
    ~AddFriendReplies() = default;
};

// The group search wizard (WINDOW_GROUP_SEARCH).
class GroupSearchReplies {
public:
    // Shown while the result page is active.
    virtual void OnGroupList(std::vector<std::unique_ptr<GroupInfo>> &&groups) = 0;
    virtual void OnGroupInfo(std::unique_ptr<GroupInfo> &&group) = 0;
    // Shown while the finish page is active.
    virtual void OnEnterReply(uint32_t groupId, uint16_t error) = 0;
    // The group chosen on the result page; nullptr when none is.
    virtual const GroupInfo *chosenGroup() const = 0;

protected:
    ~GroupSearchReplies() = default;
};

// The group-create wizard (WINDOW_GROUP_CREATE).
class GroupCreateReplies {
public:
    // Shown while the finish page is active; 0 when the server refused.
    virtual void OnCreateReply(uint32_t groupId) = 0;
    // The plug-in of the group type chosen, and the name typed.
    virtual std::string chosenPluginName() const = 0;
    virtual std::string groupName() const = 0;

protected:
    ~GroupCreateReplies() = default;
};

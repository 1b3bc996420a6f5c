#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/qid.h"

class ZynInfo;
class ZynMsg;
struct SearchResult;
struct ServerInfo;
struct GroupInfo;
class ZynGroup;

// A picture as the plug-ins exchange it: the path of an image file, or its bytes.
struct Picture {
    std::string path;
    std::vector<unsigned char> data;
};

// What the user interface does for the link. The main window implements it and owns
// the link; the core never sees a window class. Every call arrives on the one thread.
// Lists passed by const reference live for the call only; records passed by rvalue
// reference become the receiver's when it moves them out.
class LinkUi {
public:
    // The 32x32 face picture number face + status * 85.
    virtual Picture getFaceIcon(int face, int status) = 0;
    // The slide-up notification window.
    virtual void popupMsg(const Picture &icon, const std::string &text, int seconds) = 0;

    // False when the message could not be kept (its history did not take it): the
    // transport then leaves it unacknowledged, and the sender's side brings it again.
    virtual bool onRecvMsg(std::unique_ptr<ZynMsg> msg) = 0;
    virtual void onNewUIN(const QID &qid) = 0;
    virtual void onContactListReply(const std::vector<QID> &contacts) = 0;
    virtual void onRemoteContactListReply(const std::string &domain,
                                          const std::vector<QID> &contacts) = 0;
    // error 0 is success; publicIp in host byte order.
    virtual void onLoginReply(uint8_t error, uint32_t publicIp) = 0;
    // After the link has copied the profile into the stored contact.
    virtual void onUserInfo(const ZynInfo &info) = 0;
    // The own profile is already in the link's myInfo.
    virtual void onMyInfo() = 0;
    virtual void onUserOnline(const QID &qid, uint32_t status, uint32_t ip, uint16_t port,
                              uint32_t realIp, bool fromList) = 0;
    // After the link has marked the friend offline and closed its sessions.
    virtual void onUserOffline(const QID &qid) = 0;
    virtual void onStatusChanged(const QID &qid, uint32_t status) = 0;
    virtual void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) = 0;
    // 0 added, 1 authorisation needed, 2 refused.
    virtual void onAddFriendReply(const QID &qid, uint8_t result) = 0;
    // The client-server session is up (true), or its connection failed or was lost.
    virtual void onConnect(bool ok) = 0;
    virtual void onServerListReply(const std::vector<ServerInfo> &servers) = 0;
    virtual void onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups) = 0;
    virtual void onSearchGroupReply(std::unique_ptr<GroupInfo> &&group) = 0;
    // 0 when the server refused.
    virtual void onCreateGroupReply(uint32_t groupId) = 0;
    virtual void onEnterGroupReply(uint32_t groupId, uint16_t error) = 0;
    virtual void onRecvGroupMsg(std::unique_ptr<ZynMsg> msg) = 0;
    // False as for onRecvMsg.
    virtual bool onWebMessage(uint32_t uin, const std::string &text, uint32_t when) = 0;
    // Before the link leaves the group: the group is taken out of the contact list.
    virtual void exitGroup(ZynGroup &group) = 0;

protected:
    ~LinkUi() = default;
};

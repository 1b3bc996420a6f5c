// The requests of the client-server protocol and the readers of what the server
// sends. Each sender builds its request, queues it and returns its sequence number,
// which the asking window keeps to recognise the answer; each reader takes one server
// packet apart and hands the result to the link.

#include <memory>
#include <string>
#include <vector>

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "core/udp_replies.h"
#include "core/udp_session.h"

UdpSession::Reader UdpSession::findReader(uint16_t cmd) {
    static const struct {
        uint16_t cmd;
        Reader read;
    } readers[] = {
        {UDP_NEW_UIN, &UdpSession::onNewUinReply},
        {UDP_GET_CONTACTLIST, &UdpSession::onContactListReply},
        {UDP_LOGIN, &UdpSession::onLoginReply},
        {UDP_GET_USER_INFO, &UdpSession::onUserInfoReply},
        {UDP_GET_MY_INFO, &UdpSession::onMyInfoReply},
        {UDP_ADD_FRIEND, &UdpSession::onAddFriendReply},
        {UDP_GET_SERVER_LIST, &UdpSession::onServerListReply},
        {UDP_GET_GROUP_LIST, &UdpSession::onGroupListReply},
        {UDP_SEARCH_GROUP, &UdpSession::onSearchGroupReply},
        {UDP_GET_REMOTE_CONTACTLIST, &UdpSession::onRemoteContactListReply},
        {UDP_CREATE_GROUP, &UdpSession::onCreateGroupReply},
        {UDP_ENTER_GROUP, &UdpSession::onEnterGroupReply},
        {UDP_START_GROUP, &UdpSession::onStartGroupReply},
        {UDP_GROUP_MSG, &UdpSession::onGroupMessage},
        {UDP_GROUP_CMD, &UdpSession::onGroupCmd},
        {UDP_SRV_USER_ONLINE, &UdpSession::onUserOnline},
        {UDP_SRV_USER_OFFLINE, &UdpSession::onUserOffline},
        {UDP_SRV_MULTI_ONLINE, &UdpSession::onMultiOnline},
        {UDP_SRV_STATUS_CHANGED, &UdpSession::onStatusChanged},
        {UDP_SRV_MESSAGE, &UdpSession::onRecvMessage},
        {UDP_SRV_SEARCH_RESULT, &UdpSession::onSearchResult},
        {UDP_SRV_GROUP_TYPES, &UdpSession::onGroupTypes},
        {UDP_SRV_MEMBER_ENTERED, &UdpSession::onMemberEntered},
        {UDP_SRV_MEMBER_EXITED, &UdpSession::onMemberExited},
        {UDP_SRV_WEB_MSG, &UdpSession::onWebMessage},
    };
    for (const auto &entry : readers) {
        if (entry.cmd == cmd) return entry.read;
    }
    return nullptr;
}

void UdpSession::readUserInfo(InPacket &packet, ZynInfo &info) {
    packet.readU8(info.face).readString(info.nick).readU8(info.age).readU8(info.gender);
    packet.readString(info.country).readString(info.province).readString(info.city);
    packet.readString(info.email).readString(info.address).readString(info.zipcode);
    packet.readString(info.tel).readString(info.realName).readU8(info.blood);
    packet.readString(info.college).readString(info.occupation).readString(info.homepage);
    packet.readString(info.description);
}

uint16_t UdpSession::sendQid(uint16_t cmd, const QID &qid) {
    auto packet = createPacket(cmd);
    packet->writeU32(qid.uin).writeString(qid.domain);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::sendGroupId(uint16_t cmd, uint32_t groupId) {
    auto packet = createPacket(cmd);
    packet->writeU32(groupId);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::getContactList() {
    return sendPacket(createPacket(UDP_GET_CONTACTLIST));
}

uint16_t UdpSession::changeStatus(uint32_t status) {
    auto packet = createPacket(UDP_CHANGE_STATUS);
    packet->writeU32(status);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::getUserInfo(const QID &qid) {
    return sendQid(UDP_GET_USER_INFO, qid);
}

uint16_t UdpSession::updateInfo(const ZynUser &user, bool newPassword) {
    auto packet = createPacket(UDP_UPDATE_INFO);
    writeUserInfo(*packet, user);
    packet->writeU8(user.auth).writeU8(newPassword ? 1 : 0);
    if (newPassword) packet->writeString(user.passwd);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::getMyInfo() {
    return sendPacket(createPacket(UDP_GET_MY_INFO));
}

uint16_t UdpSession::sendMessage(uint8_t type, const QID &qid, const std::string &text) {
    auto packet = createPacket(UDP_SEND_MSG);
    packet->writeU8(type).writeU32(qid.uin).writeString(text).writeString(qid.domain);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::searchOnline(const std::string &domain) {
    auto packet = createPacket(UDP_SEARCH_ONLINE);
    packet->writeString(domain);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::searchUin(const QID &qid) {
    return sendQid(UDP_SEARCH_CUSTOM, qid);
}

uint16_t UdpSession::searchCustom(const std::string &nick, const std::string &email,
                                  uint32_t startUin) {
    auto packet = createPacket(UDP_SEARCH_CUSTOM);
    // Number 0 asks for a search by nick and e-mail rather than for one number.
    packet->writeU32(0).writeString(nick).writeString(email).writeU32(startUin);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::addFriend(const QID &qid) {
    return sendQid(UDP_ADD_FRIEND, qid);
}

uint16_t UdpSession::delFriend(const QID &qid) {
    return sendQid(UDP_DEL_FRIEND, qid);
}

uint16_t UdpSession::broadcastMessage(uint8_t type, const std::string &text) {
    auto packet = createPacket(UDP_BROADCAST_MSG);
    packet->writeU8(type).writeString(text);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::getServerList() {
    return sendPacket(createPacket(UDP_GET_SERVER_LIST));
}

uint16_t UdpSession::getGroupList(uint16_t type) {
    auto packet = createPacket(UDP_GET_GROUP_LIST);
    packet->writeU16(type);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::searchGroup(uint32_t groupId) {
    return sendGroupId(UDP_SEARCH_GROUP, groupId);
}

uint16_t UdpSession::getRemoteContactList() {
    return sendPacket(createPacket(UDP_GET_REMOTE_CONTACTLIST));
}

uint16_t UdpSession::createGroup(uint16_t type, const std::string &name,
                                 const std::string &password) {
    auto packet = createPacket(UDP_CREATE_GROUP);
    packet->writeU16(type).writeString(name).writeString(password);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::enterGroup(uint32_t groupId, const std::string &password) {
    auto packet = createPacket(UDP_ENTER_GROUP);
    packet->writeU32(groupId).writeString(password);
    return sendPacket(std::move(packet));
}

uint16_t UdpSession::exitGroup(uint32_t groupId) {
    return sendGroupId(UDP_EXIT_GROUP, groupId);
}

uint16_t UdpSession::startGroup(uint32_t groupId) {
    return sendGroupId(UDP_START_GROUP, groupId);
}

uint16_t UdpSession::sendGroupMessage(uint32_t groupId, const std::string &text) {
    auto packet = createPacket(UDP_GROUP_MSG);
    packet->writeU32(groupId).writeString(text);
    return sendPacket(std::move(packet));
}

std::unique_ptr<UdpOutPacket> UdpSession::createGroupPacket(uint32_t groupId) {
    auto packet = createPacket(UDP_GROUP_CMD);
    packet->writeU32(groupId);
    return packet;
}

uint16_t UdpSession::sendWebMessage(uint32_t uin, const std::string &text) {
    auto packet = createPacket(UDP_WEB_MSG);
    packet->writeU32(uin).writeString(text);
    return sendPacket(std::move(packet));
}

void UdpSession::onContactListReply(UdpInPacket &packet) {
    uint16_t n = 0;
    packet.readU16(n);
    std::vector<QID> contacts(n);
    for (QID &qid : contacts) packet.readU32(qid.uin);
    link_->onContactListReply(contacts);
}

void UdpSession::onUserInfoReply(UdpInPacket &packet) {
    ZynContact contact;
    packet.readU32(contact.qid.uin);
    readUserInfo(packet, contact);
    packet.readString(contact.qid.domain);
    link_->onUserInfo(contact);
}

void UdpSession::onMyInfoReply(UdpInPacket &packet) {
    readUserInfo(packet, link_->myInfo);
    packet.readU8(link_->myInfo.auth);
    link_->onMyInfo();
}

void UdpSession::onAddFriendReply(UdpInPacket &packet) {
    QID qid;
    uint8_t result = 0;
    packet.readU32(qid.uin).readU8(result).readString(qid.domain);
    link_->onAddFriendReply(qid, result);
}

void UdpSession::onServerListReply(UdpInPacket &packet) {
    uint16_t n = 0;
    packet.readU16(n);
    std::vector<ServerInfo> servers(n);
    for (ServerInfo &server : servers)
        packet.readString(server.domain).readString(server.desc).readU32(server.numUsers);
    link_->onServerListReply(servers);
}

void UdpSession::onGroupListReply(UdpInPacket &packet) {
    uint16_t n = 0;
    packet.readU16(n);
    std::vector<std::unique_ptr<GroupInfo>> groups;
    groups.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        auto group = std::make_unique<GroupInfo>();
        packet.readU32(group->id).readString(group->name).readU16(group->numMembers);
        groups.push_back(std::move(group));
    }
    link_->onGroupListReply(std::move(groups));
}

void UdpSession::onSearchGroupReply(UdpInPacket &packet) {
    auto group = std::make_unique<GroupInfo>();
    packet.readU32(group->id).readString(group->name).readU16(group->type);
    packet.readU16(group->numMembers);
    link_->onSearchGroupReply(std::move(group));
}

void UdpSession::onRemoteContactListReply(UdpInPacket &packet) {
    std::string domain;
    uint16_t n = 0;
    packet.readString(domain).readU16(n);
    std::vector<QID> contacts;
    for (uint16_t i = 0; i < n; ++i) {
        QID qid;
        packet.readU32(qid.uin).readString(qid.domain);
        // Only contacts of other servers belong to this list.
        if (!qid.domain.empty()) contacts.push_back(std::move(qid));
    }
    link_->onRemoteContactListReply(domain, contacts);
}

void UdpSession::onCreateGroupReply(UdpInPacket &packet) {
    uint32_t groupId = 0;
    packet.readU32(groupId);
    link_->onCreateGroupReply(groupId);
}

void UdpSession::onEnterGroupReply(UdpInPacket &packet) {
    uint32_t groupId = 0;
    uint16_t error = 0;
    packet.readU32(groupId).readU16(error);
    link_->onEnterGroupReply(groupId, error);
    if (error != 0) return;
    uint16_t n = 0;
    packet.readU16(n);
    for (uint16_t i = 0; i < n; ++i) {
        uint32_t uin = 0;
        uint8_t face = 0;
        std::string nick;
        packet.readU32(uin).readU8(face).readString(nick);
        link_->onMemberEntered(groupId, uin, face, nick);
    }
}

void UdpSession::onStartGroupReply(UdpInPacket &packet) {
    uint32_t groupId = 0;
    packet.readU32(groupId);
    link_->onStartGroupReply(groupId);
}

void UdpSession::onGroupMessage(UdpInPacket &packet) {
    uint32_t groupId = 0, uin = 0, when = 0;
    std::string text;
    packet.readU32(groupId).readU32(uin).readU32(when).readString(text);
    link_->onRecvGroupMessage(groupId, uin, when, text);
}

void UdpSession::onGroupCmd(UdpInPacket &packet) {
    uint32_t groupId = 0;
    packet.readU32(groupId);
    link_->onGroupCmd(groupId, packet);
}

void UdpSession::onUserOnline(UdpInPacket &packet) {
    QID qid;
    uint32_t status = 0, ip = 0, lanIp = 0;
    uint16_t port = 0;
    packet.readU32(qid.uin).readU32(status).readU32(ip).readU16(port).readU32(lanIp);
    packet.readString(qid.domain);
    link_->onUserOnline(qid, status, ip, port, lanIp, false);
}

void UdpSession::onUserOffline(UdpInPacket &packet) {
    QID qid;
    packet.readU32(qid.uin).readString(qid.domain);
    link_->onUserOffline(qid);
}

void UdpSession::onMultiOnline(UdpInPacket &packet) {
    uint16_t n = 0;
    packet.readU16(n);
    for (uint16_t i = 0; i < n; ++i) {
        QID qid;
        uint32_t status = 0, ip = 0, lanIp = 0;
        uint16_t port = 0;
        packet.readU32(qid.uin).readU32(status).readU32(ip).readU16(port).readU32(lanIp);
        link_->onUserOnline(qid, status, ip, port, lanIp, true);
    }
}

void UdpSession::onStatusChanged(UdpInPacket &packet) {
    QID qid;
    uint32_t status = 0;
    packet.readU32(qid.uin).readU32(status).readString(qid.domain);
    link_->onStatusChanged(qid, status);
}

void UdpSession::onRecvMessage(UdpInPacket &packet) {
    uint8_t type = 0;
    QID qid;
    uint32_t when = 0;
    std::string text;
    packet.readU8(type).readU32(qid.uin).readU32(when).readString(text).readString(qid.domain);
    link_->onRecvMessage(type, qid, when, text, true);
}

void UdpSession::onSearchResult(UdpInPacket &packet) {
    uint16_t n = 0;
    packet.readU16(n);
    std::vector<std::unique_ptr<SearchResult>> results;
    results.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        auto result = std::make_unique<SearchResult>();
        packet.readU32(result->uin).readU8(result->online).readU8(result->face);
        packet.readString(result->nick).readString(result->location);
        results.push_back(std::move(result));
    }
    link_->onSearchResult(std::move(results));
}

void UdpSession::onGroupTypes(UdpInPacket &packet) {
    uint16_t n = 0;
    packet.readU16(n);
    // An empty catalogue leaves the one the link has.
    if (n == 0) return;
    std::vector<GroupTypeInfo *> types;
    types.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        auto type = std::make_unique<GroupTypeInfo>();
        packet.readString(type->pluginName).readString(type->displayName);
        types.push_back(type.release());
    }
    link_->setGroupTypes(std::move(types));
}

void UdpSession::onMemberEntered(UdpInPacket &packet) {
    uint32_t groupId = 0, uin = 0;
    uint8_t face = 0;
    std::string nick;
    packet.readU32(groupId).readU32(uin).readU8(face).readString(nick);
    link_->onMemberEntered(groupId, uin, face, nick);
}

void UdpSession::onMemberExited(UdpInPacket &packet) {
    uint32_t groupId = 0, uin = 0;
    packet.readU32(groupId).readU32(uin);
    link_->onMemberExited(groupId, uin);
}

void UdpSession::onWebMessage(UdpInPacket &packet) {
    uint32_t uin = 0, when = 0;
    std::string text;
    packet.readU32(uin).readString(text).readU32(when);
    link_->onWebMessage(uin, text, when);
}

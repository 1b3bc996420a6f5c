// The requests of the client-server protocol and the readers of what the server
// sends. Each sender builds its request, queues it and returns its sequence number,
// which the asking window keeps to recognise the answer; each reader takes one server
// packet apart and hands the result to the link.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/db_stream.h"
#include "core/gbk_text.h"
#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "core/udp_replies.h"
#include "core/udp_session.h"

namespace {

// However long the server's texts, nothing behind them is dropped when the record is
// stored.
void boundProfileTexts(ZynInfo &info) {
    // The string fields of the profile share one budget of kProfileTextBytes, spent in field
    // order. A field longer than what is left is cut with cutGbk, and the next field gets only the
    // rest. For example, with a budget of 100 and texts of 60 and 70 bytes, the first stays whole
    // and the second is cut to fit the 40 left.
    size_t left = kProfileTextBytes;
    forEachProfileField(
        [&left](auto &field) {
            // Only std::string fields draw on the budget. The branch is chosen at compile time, so
            // number fields pass through untouched.
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
                if (field.size() > left) field = cutGbk(field, left);
                left -= field.size();
            }
        },
        info);
}

// Reads a u16 count, then hands take each entry that read finds whole; an entry cut
// short ends the list, whatever the count said.
template <typename Entry, typename Read, typename Take>
void readEntries(InPacket &packet, Read read, Take take) {
    uint16_t n = 0;
    packet.readU16(n);
    // A count of 0 hands nothing to take, but every caller still reports its list, empty, to the
    // link.
    for (uint16_t i = 0; i < n; ++i) {
        // Each entry starts value-initialized, so a field the read does not set keeps that value.
        Entry entry{};
        read(entry);
        // The overrun check runs after the whole entry is read, so a half-read entry is never
        // handed on. For example, a count of 5 with bytes for only 3 entries yields those 3.
        if (packet.overran()) return;
        take(std::move(entry));
    }
}

}  // namespace

// Looks up the reader of a server command and its kind: Answer, Notice, or AnswerOrNotice for
// commands that arrive both ways. The table is built once, on the first call, and searched
// linearly.
UdpSession::Handling UdpSession::findHandling(uint16_t cmd) {
    static const struct {
        uint16_t cmd;
        Handling handling;
    } table[] = {
        {UDP_NEW_UIN, {Kind::Answer, &UdpSession::onNewUinReply}},
        {UDP_GET_CONTACTLIST, {Kind::Answer, &UdpSession::onContactListReply}},
        {UDP_LOGIN, {Kind::Answer, &UdpSession::onLoginReply}},
        // Read by the session itself.
        {UDP_KEEPALIVE, {Kind::Answer, nullptr}},
        {UDP_GET_USER_INFO, {Kind::Answer, &UdpSession::onUserInfoReply}},
        {UDP_GET_MY_INFO, {Kind::Answer, &UdpSession::onMyInfoReply}},
        {UDP_ADD_FRIEND, {Kind::Answer, &UdpSession::onAddFriendReply}},
        {UDP_GET_SERVER_LIST, {Kind::Answer, &UdpSession::onServerListReply}},
        {UDP_GET_GROUP_LIST, {Kind::Answer, &UdpSession::onGroupListReply}},
        {UDP_SEARCH_GROUP, {Kind::Answer, &UdpSession::onSearchGroupReply}},
        {UDP_GET_REMOTE_CONTACTLIST, {Kind::Answer, &UdpSession::onRemoteContactListReply}},
        {UDP_SRV_SEARCH_RESULT, {Kind::Answer, &UdpSession::onSearchResult}},
        // The other members hear of a group started as its starter does.
        {UDP_CREATE_GROUP, {Kind::AnswerOrNotice, &UdpSession::onCreateGroupReply}},
        {UDP_START_GROUP, {Kind::AnswerOrNotice, &UdpSession::onStartGroupReply}},
        {UDP_ENTER_GROUP, {Kind::Answer, &UdpSession::onEnterGroupReply}},
        {UDP_GROUP_MSG, {Kind::Notice, &UdpSession::onGroupMessage}},
        {UDP_GROUP_CMD, {Kind::Notice, &UdpSession::onGroupCmd}},
        {UDP_SRV_USER_ONLINE, {Kind::Notice, &UdpSession::onUserOnline}},
        {UDP_SRV_USER_OFFLINE, {Kind::Notice, &UdpSession::onUserOffline}},
        {UDP_SRV_MULTI_ONLINE, {Kind::Notice, &UdpSession::onMultiOnline}},
        {UDP_SRV_STATUS_CHANGED, {Kind::Notice, &UdpSession::onStatusChanged}},
        {UDP_SRV_MESSAGE, {Kind::Notice, &UdpSession::onRecvMessage}},
        {UDP_SRV_GROUP_TYPES, {Kind::Notice, &UdpSession::onGroupTypes}},
        {UDP_SRV_MEMBER_ENTERED, {Kind::Notice, &UdpSession::onMemberEntered}},
        {UDP_SRV_MEMBER_EXITED, {Kind::Notice, &UdpSession::onMemberExited}},
        {UDP_SRV_WEB_MSG, {Kind::Notice, &UdpSession::onWebMessage}},
    };
    for (const auto &entry : table) {
        if (entry.cmd == cmd) return entry.handling;
    }
    // A command without a row gets a value-initialized Handling.
    return {};
}

// Gives the command under which the server answers a request. Every command this returns as its
// own has an Answer or AnswerOrNotice row in findHandling. Both searches are answered by
// UDP_SRV_SEARCH_RESULT, logout by 0, and any other request by UDP_ACK. For example,
// UDP_DEL_FRIEND falls to the default and expects UDP_ACK.
uint16_t UdpSession::answerOf(uint16_t requestCmd) {
    switch (requestCmd) {
        case UDP_NEW_UIN:
        case UDP_GET_CONTACTLIST:
        case UDP_LOGIN:
        case UDP_KEEPALIVE:
        case UDP_GET_USER_INFO:
        case UDP_GET_MY_INFO:
        case UDP_ADD_FRIEND:
        case UDP_GET_SERVER_LIST:
        case UDP_GET_GROUP_LIST:
        case UDP_SEARCH_GROUP:
        case UDP_GET_REMOTE_CONTACTLIST:
        case UDP_CREATE_GROUP:
        case UDP_ENTER_GROUP:
        case UDP_START_GROUP:
            return requestCmd;
        case UDP_SEARCH_ONLINE:
        case UDP_SEARCH_CUSTOM:
            return UDP_SRV_SEARCH_RESULT;
        case UDP_LOGOUT:
            return 0;
        default:
            return UDP_ACK;
    }
}

// Texts are bounded only after the whole profile is read, so the cut sees the final field values.
void UdpSession::readUserInfo(InPacket &packet, ZynInfo &info) {
    readProfile(packet, info);
    boundProfileTexts(info);
}

// Shared by getUserInfo, searchUin, addFriend and delFriend. The wire layout is number first, then
// domain.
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

// The byte after auth tells the server whether a password string follows. The password is written
// only when that byte is 1.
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

// The field order is the wire layout: type, number, text, and the domain last.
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

// Uses the same command as searchCustom. Here the number written is the one asked for, and the
// answer arrives as UDP_SRV_SEARCH_RESULT, as answerOf says.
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

// Returns the packet unsent, with the group id already written. The caller appends its own body
// and sends it. onGroupCmd reads the id back and hands the rest of the packet to the link.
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

// The entries carry numbers only, so every QID's domain stays empty.
void UdpSession::onContactListReply(UdpInPacket &packet) {
    std::vector<QID> contacts;
    readEntries<QID>(
        packet, [&](QID &qid) { packet.readU32(qid.uin); },
        [&](QID &&qid) { contacts.push_back(std::move(qid)); });
    link_->onContactListReply(contacts);
}

// The domain comes after the profile on the wire, so it can only be read once readUserInfo has
// consumed the profile.
void UdpSession::onUserInfoReply(UdpInPacket &packet) {
    ZynContact contact;
    packet.readU32(contact.qid.uin);
    readUserInfo(packet, contact);
    packet.readString(contact.qid.domain);
    link_->onUserInfo(contact);
}

// Fills the link's own record in place, then auth, which follows the profile. onMyInfo takes no
// argument and reads the result from there.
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

// Each server entry is a domain, a description and a user count, read in that order.
void UdpSession::onServerListReply(UdpInPacket &packet) {
    std::vector<ServerInfo> servers;
    readEntries<ServerInfo>(
        packet,
        [&](ServerInfo &server) {
            packet.readString(server.domain).readString(server.desc).readU32(server.numUsers);
        },
        [&](ServerInfo &&server) { servers.push_back(std::move(server)); });
    link_->onServerListReply(servers);
}

// The list entries carry no group type, so type keeps the value-initialized value of GroupInfo.
void UdpSession::onGroupListReply(UdpInPacket &packet) {
    std::vector<std::unique_ptr<GroupInfo>> groups;
    readEntries<GroupInfo>(
        packet,
        [&](GroupInfo &group) {
            packet.readU32(group.id).readString(group.name).readU16(group.numMembers);
        },
        [&](GroupInfo &&group) {
            groups.push_back(std::make_unique<GroupInfo>(std::move(group)));
        });
    link_->onGroupListReply(std::move(groups));
}

// Unlike a list entry, this answer includes the type. There is no overrun check, so fields past
// the end of a short packet keep their constructed values.
void UdpSession::onSearchGroupReply(UdpInPacket &packet) {
    auto group = std::make_unique<GroupInfo>();
    packet.readU32(group->id).readString(group->name).readU16(group->type);
    packet.readU16(group->numMembers);
    link_->onSearchGroupReply(std::move(group));
}

// The domain the list belongs to comes first, ahead of the count.
void UdpSession::onRemoteContactListReply(UdpInPacket &packet) {
    std::string domain;
    packet.readString(domain);
    std::vector<QID> contacts;
    readEntries<QID>(
        packet, [&](QID &qid) { packet.readU32(qid.uin).readString(qid.domain); },
        [&](QID &&qid) {
            // Only contacts of other servers belong to this list.
            if (!qid.domain.empty()) contacts.push_back(std::move(qid));
        });
    link_->onRemoteContactListReply(domain, contacts);
}

void UdpSession::onCreateGroupReply(UdpInPacket &packet) {
    uint32_t groupId = 0;
    packet.readU32(groupId);
    link_->onCreateGroupReply(groupId);
}

// The link hears the result before any member. Members follow only on success, each reported
// through onMemberEntered, the same call a UDP_SRV_MEMBER_ENTERED notice makes.
void UdpSession::onEnterGroupReply(UdpInPacket &packet) {
    struct Member {
        uint32_t uin;
        uint8_t face;
        std::string nick;
    };
    uint32_t groupId = 0;
    uint16_t error = 0;
    packet.readU32(groupId).readU16(error);
    link_->onEnterGroupReply(groupId, error);
    if (error != 0) return;
    readEntries<Member>(
        packet,
        [&](Member &member) {
            packet.readU32(member.uin).readU8(member.face).readString(member.nick);
        },
        [&](Member &&member) {
            link_->onMemberEntered(groupId, member.uin, member.face, member.nick);
        });
}

void UdpSession::onStartGroupReply(UdpInPacket &packet) {
    uint32_t groupId = 0;
    packet.readU32(groupId);
    link_->onStartGroupReply(groupId);
}

// The text is passed through boundMessageText before it reaches the link. onRecvMessage and
// onWebMessage do the same.
void UdpSession::onGroupMessage(UdpInPacket &packet) {
    uint32_t groupId = 0, uin = 0, when = 0;
    std::string text;
    packet.readU32(groupId).readU32(uin).readU32(when).readString(text);
    link_->onRecvGroupMessage(groupId, uin, when, boundMessageText(text));
}

void UdpSession::onGroupCmd(UdpInPacket &packet) {
    uint32_t groupId = 0;
    packet.readU32(groupId);
    link_->onGroupCmd(groupId, packet);
}

// The final false tells the link this report is a single one. onMultiOnline passes true.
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
    // Number 0 is nobody; taken for a contact it would end every session without one.
    if (qid.uin == 0) return;
    link_->onUserOffline(qid);
}

// Entries carry no domain, so each QID's domain stays empty. Each whole entry goes to the link as
// it is read.
void UdpSession::onMultiOnline(UdpInPacket &packet) {
    struct Online {
        QID qid;
        uint32_t status, ip, lanIp;
        uint16_t port;
    };
    readEntries<Online>(
        packet,
        [&](Online &user) {
            packet.readU32(user.qid.uin).readU32(user.status).readU32(user.ip);
            packet.readU16(user.port).readU32(user.lanIp);
        },
        [&](Online &&user) {
            link_->onUserOnline(user.qid, user.status, user.ip, user.port, user.lanIp, true);
        });
}

void UdpSession::onStatusChanged(UdpInPacket &packet) {
    QID qid;
    uint32_t status = 0;
    packet.readU32(qid.uin).readU32(status).readString(qid.domain);
    link_->onStatusChanged(qid, status);
}

// Unlike the group message, the sender's domain follows the text. When the link's answer is false,
// the packet's sequence number goes to forgetReceived.
void UdpSession::onRecvMessage(UdpInPacket &packet) {
    uint8_t type = 0;
    QID qid;
    uint32_t when = 0;
    std::string text;
    packet.readU8(type).readU32(qid.uin).readU32(when).readString(text).readString(qid.domain);
    if (!link_->onRecvMessage(type, qid, when, boundMessageText(text), true))
        forgetReceived(packet.seq);
}

// Each result is a number, online and face bytes, then nick and location. The list reaches the
// link even when it is empty.
void UdpSession::onSearchResult(UdpInPacket &packet) {
    std::vector<std::unique_ptr<SearchResult>> results;
    readEntries<SearchResult>(
        packet,
        [&](SearchResult &result) {
            packet.readU32(result.uin).readU8(result.online).readU8(result.face);
            packet.readString(result.nick).readString(result.location);
        },
        [&](SearchResult &&result) {
            results.push_back(std::make_unique<SearchResult>(std::move(result)));
        });
    link_->onSearchResult(std::move(results));
}

// Each entry is a plug-in name followed by a display name.
void UdpSession::onGroupTypes(UdpInPacket &packet) {
    std::vector<std::unique_ptr<GroupTypeInfo>> types;
    readEntries<GroupTypeInfo>(
        packet,
        [&](GroupTypeInfo &type) {
            packet.readString(type.pluginName).readString(type.displayName);
        },
        [&](GroupTypeInfo &&type) {
            types.push_back(std::make_unique<GroupTypeInfo>(std::move(type)));
        });
    // An empty catalogue leaves the one the link has.
    if (types.empty()) return;
    std::vector<GroupTypeInfo *> catalogue;
    // The pointers are released from their unique_ptrs here, so nothing in this function frees
    // them once they are handed to setGroupTypes. If the catalogue is empty, the unique_ptrs still
    // own the entries when the function returns early.
    for (auto &type : types) catalogue.push_back(type.release());
    link_->setGroupTypes(std::move(catalogue));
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

// Here the time follows the text, unlike in onGroupMessage where it precedes it. A false answer
// from the link hands the sequence number to forgetReceived, as in onRecvMessage.
void UdpSession::onWebMessage(UdpInPacket &packet) {
    uint32_t uin = 0, when = 0;
    std::string text;
    packet.readU32(uin).readString(text).readU32(when);
    if (!link_->onWebMessage(uin, boundMessageText(text), when)) forgetReceived(packet.seq);
}

// The link's part in groups: joining, feeding and leaving them, and the catalogue of types.
#include <algorithm>

#include "core/group.h"
#include "core/link.h"
#include "core/udp_protocol.h"
#include "core/udp_session.h"
#include "core/zyn_window.h"

// Refuses group number 0 and a number already joined, so the list holds at most one group per
// number; the new group is owned by the link until exitGroup or leaveJoinedGroups deletes it.
ZynGroup *ZynLink::createGroup(const std::string &typeName, uint32_t groupId) {
    if (groupId == 0 || findGroup(groupId)) return nullptr;
    GroupPluginInfo *info = getGroupPluginInfo(typeName);
    if (!info) return nullptr;
    auto *group = new ZynGroup(info, groupId);
    groups.push_back(group);
    return group;
}

// The user interface hears of the exit while the group is still listed. The group leaves the list
// before its windows close, and it is deleted only after the last of them has closed.
void ZynLink::exitGroup(ZynGroup *group) {
    ui.exitGroup(*group);
    std::unique_ptr<UdpOutPacket> packet = udpSession->createPacket(UDP_EXIT_GROUP);
    packet->writeU32(group->id);
    udpSession->sendPacket(std::move(packet));
    groups.remove(group);
    // Each close() takes its window out of the registry.
    while (GroupWindow *window = findGroupWindow(group->id)) window->close();
    delete group;
}

ZynGroup *ZynLink::findGroup(uint32_t groupId) const {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [groupId](ZynGroup *group) { return group->id == groupId; });
    return it == groups.end() ? nullptr : *it;
}

// The old records are deleted before the new list is taken, so the new list must not reuse any of
// them.
void ZynLink::setGroupTypes(std::vector<GroupTypeInfo *> types) {
    for (GroupTypeInfo *type : groupTypes) delete type;
    groupTypes = std::move(types);
}

// Events for a group number not joined, such as one just left, are dropped without a word.
void ZynLink::onMemberEntered(uint32_t groupId, uint32_t uin, uint8_t face,
                              const std::string &nick) {
    if (ZynGroup *group = findGroup(groupId)) group->addMember(uin, face, nick);
}

void ZynLink::onMemberExited(uint32_t groupId, uint32_t uin) {
    if (ZynGroup *group = findGroup(groupId)) group->removeMember(uin);
}

void ZynLink::onStartGroupReply(uint32_t groupId) {
    if (ZynGroup *group = findGroup(groupId)) group->onStart();
}

void ZynLink::onGroupCmd(uint32_t groupId, ZynInPacket &packet) {
    if (ZynGroup *group = findGroup(groupId)) group->onPacket(packet);
}

void ZynLink::onRecvGroupMessage(uint32_t groupId, uint32_t uin, uint32_t when,
                                 const std::string &text) {
    ZynGroup *group = findGroup(groupId);
    // A blocked group drops its messages here, before any message record is built.
    if (!group || group->msgOption == GROUP_MSG_BLOCK) return;
    auto msg = std::make_unique<ZynMsg>();
    msg->when = when;
    msg->type = MSG_TEXT;
    msg->groupId = groupId;
    msg->flags = MSG_FLAG_INCOMING;
    // The sender is known only by number, so the key carries no domain.
    msg->qid = QID(uin);
    msg->decodeText(text);
    // Goes through the virtual handler, so a subclass that overrides onRecvGroupMsg sees these
    // messages too.
    onRecvGroupMsg(std::move(msg));
}

// Unlike exitGroup, this sends no exit command and closes no windows; unloadUser closes the group
// windows before calling it.
void ZynLink::leaveJoinedGroups() {
    // Each group's session is released as the group goes.
    while (!groups.empty()) {
        ZynGroup *group = groups.front();
        // Each group leaves the list before it is deleted, so the list never holds a deleted
        // group.
        groups.pop_front();
        delete group;
    }
}

// The joined groups go before the catalogue of types is emptied.
void ZynLink::releaseGroups() {
    leaveJoinedGroups();
    setGroupTypes({});
}

// Groups: the catalogue of group types, making, finding, entering and leaving groups,
// and what members send each other. A user is in a group from entering (or making) it
// until it exits or goes offline.

#include <algorithm>
#include <string>
#include <vector>

#include "core/packet.h"
#include "core/udp_protocol.h"
#include "server/command_table.h"
#include "server/server_actions.h"
#include "server/test_server.h"

namespace {

// Names go into lists of many groups in one packet.
constexpr size_t kMaxGroupName = 255;
// The relay adds the sender and the time to what the request carried.
constexpr size_t kMaxText = 4000;

bool isMember(const Group &group, uint32_t uin) {
    return std::find(group.members.begin(), group.members.end(), uin) != group.members.end();
}

const GroupType *typeOf(TestServer &server, uint16_t type) {
    const std::vector<GroupType> &types = server.state().config.groupTypes;
    return type < types.size() ? &types[type] : nullptr;
}

// The most members a group of this type takes.
size_t capacityOf(const GroupType &type) {
    return std::min<size_t>(type.maxMembers, ServerConfig::kMaxGroupMembers);
}

// One packet of the server's own to every member but one.
template <typename Write>
void tellOthers(TestServer &server, const Group &group, uint32_t except, uint16_t cmd,
                Write write) {
    for (uint32_t member : group.members) {
        if (member == except) continue;
        ServerSession *session = server.findOnline(member);
        if (!session) continue;
        auto packet = session->createPacket(cmd, 0);
        write(*packet);
        server.send(*session, std::move(packet));
    }
}

void writeMember(OutPacket &out, TestServer &server, uint32_t uin) {
    const Account *account = server.accounts().find(uin);
    out.writeU32(uin).writeU8(account ? account->info.face : 0);
    out.writeString(account ? account->info.nick : std::string());
}

void removeMember(TestServer &server, Group &group, uint32_t uin) {
    std::erase(group.members, uin);
    tellOthers(server, group, uin, UDP_SRV_MEMBER_EXITED,
               [&](OutPacket &out) { out.writeU32(group.id).writeU32(uin); });
}

// The member sending it, or null; a request from anyone else is not answered.
Group *groupOfMember(Request &request, uint32_t id) {
    Group *group = request.server.state().groups.find(id);
    if (group && isMember(*group, request.session.uin)) return group;
    request.outcome = "not a member of group " + std::to_string(id) + ", not answered";
    return nullptr;
}

// Body: u16 type, name, password. Answer: the new group's number, 0 when the type is
// not offered, the name is too long or the maker is in too many groups. The maker is
// its first member.
void createGroup(Request &request) {
    uint16_t type = 0;
    std::string name, password;
    request.packet.readU16(type).readString(name).readString(password);
    TestServer &server = request.server;
    GroupStore &groups = server.state().groups;
    Group *group = nullptr;
    if (typeOf(server, type) && name.size() <= kMaxGroupName &&
        groups.groupsOf(request.session.uin).size() < server.state().config.maxGroupsPerUser) {
        group = groups.create(type, name, password);
    }
    if (group) group->members.push_back(request.session.uin);
    auto reply = server.createReply(request, UDP_CREATE_GROUP);
    reply->writeU32(group ? group->id : 0);
    server.reply(request, std::move(reply));
    request.outcome = group ? "made group " + std::to_string(group->id) : "not made";
}

uint16_t enterError(TestServer &server, Group *group, uint32_t uin, const std::string &password) {
    if (!group) return ENTER_GROUP_NO_SUCH_GROUP;
    const GroupType *type = typeOf(server, group->type);
    if (!type) return ENTER_GROUP_FAILED;  // its type is no longer offered
    if (isMember(*group, uin)) return ENTER_GROUP_ALREADY_MEMBER;
    if (!GroupStore::passwordMatches(*group, password)) return ENTER_GROUP_WRONG_PASSWORD;
    if (server.state().groups.groupsOf(uin).size() >= server.state().config.maxGroupsPerUser) {
        return ENTER_GROUP_TOO_MANY_GROUPS;
    }
    if (group->members.size() >= capacityOf(*type)) return ENTER_GROUP_FULL;
    return ENTER_GROUP_OK;
}

// Body: u32 id, password. Answer: u32 id, u16 error, and when entered every member,
// the new one last; the others hear that it entered.
void enterGroup(Request &request) {
    uint32_t id = 0;
    std::string password;
    request.packet.readU32(id).readString(password);
    TestServer &server = request.server;
    uint32_t uin = request.session.uin;
    Group *group = server.state().groups.find(id);
    uint16_t error = enterError(server, group, uin, password);
    auto reply = server.createReply(request, UDP_ENTER_GROUP);
    reply->writeU32(id).writeU16(error);
    if (error == ENTER_GROUP_OK) {
        group->members.push_back(uin);
        reply->writeU16(static_cast<uint16_t>(group->members.size()));
        for (uint32_t member : group->members) writeMember(*reply, server, member);
    }
    server.reply(request, std::move(reply));
    if (error == ENTER_GROUP_OK) {
        tellOthers(server, *group, uin, UDP_SRV_MEMBER_ENTERED, [&](OutPacket &out) {
            out.writeU32(id);
            writeMember(out, server, uin);
        });
    }
    request.outcome = "group " + std::to_string(id) + " error " + std::to_string(error);
}

// Body: u32 id. Leaving a group one is not in is no error.
void exitGroup(Request &request) {
    uint32_t id = 0;
    request.packet.readU32(id);
    Group *group = request.server.state().groups.find(id);
    request.server.acknowledge(request);
    if (group && isMember(*group, request.session.uin)) {
        removeMember(request.server, *group, request.session.uin);
    }
    request.outcome = "left group " + std::to_string(id);
}

// Body: u32 id. The member gets the answer, the others the same command.
void startGroup(Request &request) {
    uint32_t id = 0;
    request.packet.readU32(id);
    Group *group = groupOfMember(request, id);
    if (!group) return;
    auto reply = request.server.createReply(request, UDP_START_GROUP);
    reply->writeU32(id);
    request.server.reply(request, std::move(reply));
    tellOthers(request.server, *group, request.session.uin, UDP_START_GROUP,
               [&](OutPacket &out) { out.writeU32(id); });
    request.outcome = "started group " + std::to_string(id);
}

// Body: u32 id, text. To the other members with the sender and the time.
void groupMessage(Request &request) {
    uint32_t id = 0;
    std::string text;
    request.packet.readU32(id).readString(text);
    Group *group = groupOfMember(request, id);
    if (!group) return;
    if (text.size() > kMaxText) {
        request.outcome = "text too long, not answered";
        return;
    }
    TestServer &server = request.server;
    auto when = static_cast<uint32_t>(server.clock().unixSeconds());
    server.acknowledge(request);
    tellOthers(server, *group, request.session.uin, UDP_GROUP_MSG, [&](OutPacket &out) {
        out.writeU32(id).writeU32(request.session.uin).writeU32(when).writeString(text);
    });
    request.outcome = "message to group " + std::to_string(id);
}

// Body: u32 id, then the group plug-in's sub-command and data, passed on as they are.
void groupCommand(Request &request) {
    uint32_t id = 0;
    request.packet.readU32(id);
    Group *group = groupOfMember(request, id);
    if (!group) return;
    size_t count = 0;
    const uint8_t *data = request.packet.getRemaining(count);
    request.server.acknowledge(request);
    tellOthers(request.server, *group, request.session.uin, UDP_GROUP_CMD,
               [&](OutPacket &out) { out.writeU32(id).writeData(data, count); });
    request.outcome = "command to group " + std::to_string(id);
}

// Body: u16 type. The groups of that type, as many as one packet holds.
void getGroupList(Request &request) {
    uint16_t type = 0;
    request.packet.readU16(type);
    std::vector<const Group *> listed;
    size_t bytes = UDP_HEADER_SIZE + 2;
    for (const auto &[id, group] : request.server.state().groups.all()) {
        if (group.type != type) continue;
        bytes += 4 + group.name.size() + 3 + 2;
        if (bytes > OutPacket::kBufferSize) break;
        listed.push_back(&group);
    }
    auto reply = request.server.createReply(request, UDP_GET_GROUP_LIST);
    reply->writeU16(static_cast<uint16_t>(listed.size()));
    for (const Group *group : listed) {
        reply->writeU32(group->id).writeString(group->name);
        reply->writeU16(static_cast<uint16_t>(group->members.size()));
    }
    request.server.reply(request, std::move(reply));
    request.outcome = std::to_string(listed.size()) + " groups of type " + std::to_string(type);
}

// Body: u32 id. Answer: id, name, type and members, or all of them 0 and empty when
// there is no such group.
void searchGroup(Request &request) {
    uint32_t id = 0;
    request.packet.readU32(id);
    const Group *group = request.server.state().groups.find(id);
    auto reply = request.server.createReply(request, UDP_SEARCH_GROUP);
    if (group) {
        reply->writeU32(group->id).writeString(group->name).writeU16(group->type);
        reply->writeU16(static_cast<uint16_t>(group->members.size()));
    } else {
        reply->writeU32(0).writeString("").writeU16(0).writeU16(0);
    }
    request.server.reply(request, std::move(reply));
    request.outcome =
        group ? "found group " + std::to_string(id) : "no group " + std::to_string(id);
}

}  // namespace

void sendGroupTypes(TestServer &server, ServerSession &session) {
    const std::vector<GroupType> &types = server.state().config.groupTypes;
    // An empty catalogue would change nothing at the client.
    if (types.empty()) return;
    auto packet = session.createPacket(UDP_SRV_GROUP_TYPES, 0);
    packet->writeU16(static_cast<uint16_t>(types.size()));
    for (const GroupType &type : types) {
        packet->writeString(type.pluginName).writeString(type.displayName);
    }
    server.send(session, std::move(packet));
}

void leaveAllGroups(TestServer &server, uint32_t uin) {
    for (Group *group : server.state().groups.groupsOf(uin)) removeMember(server, *group, uin);
}

void addGroupCommands(CommandTable &table) {
    table.add(UDP_CREATE_GROUP, {"CREATE_GROUP", true, createGroup});
    table.add(UDP_ENTER_GROUP, {"ENTER_GROUP", true, enterGroup});
    table.add(UDP_EXIT_GROUP, {"EXIT_GROUP", true, exitGroup});
    table.add(UDP_START_GROUP, {"START_GROUP", true, startGroup});
    table.add(UDP_GROUP_MSG, {"GROUP_MSG", true, groupMessage});
    table.add(UDP_GROUP_CMD, {"GROUP_CMD", true, groupCommand});
    table.add(UDP_GET_GROUP_LIST, {"GET_GROUP_LIST", true, getGroupList});
    table.add(UDP_SEARCH_GROUP, {"SEARCH_GROUP", true, searchGroup});
}

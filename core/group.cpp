/*
 * Loads group plug-ins from shared libraries and runs a plug-in's session for each group. A
 * plug-in's info is loaded once per name and cached. A ZynGroup fills member slots, creates the
 * session through that info once it is ready, and forwards member, start and packet events to it.
 * The plug-in calls back through a fixed call table that finds the group through its handle. Every
 * call into the plug-in goes through callSession, which notices when the group was destroyed
 * during the call, so that nothing of it is touched afterwards.
 */
#include "core/group.h"

#include <dlfcn.h>

#include <map>

#include "core/link.h"
#include "core/packet.h"
#include "core/plugin.h"
#include "core/udp_protocol.h"
#include "core/udp_session.h"

namespace {

// Set by setGroupPluginFolder; every plug-in path is built under it.
std::string groupPluginFolder;
// Only successful loads and the empty name are stored, so a name that failed to load is tried
// again at its next request.
std::map<std::string, std::unique_ptr<GroupPluginInfo>> groupPluginCache;

// A plug-in library's session behind the program's interface.
class PluginGroupSession final : public GroupSession {
public:
    // calls is the table the plug-in's createSession returned; each forward checks its entry, so a
    // plug-in may leave any of them null.
    explicit PluginGroupSession(TalvoGroupSession *calls) : calls_(calls) {}

    // The destructor is private, so this is the only way such a session ends: the object deletes
    // itself after the plug-in's own release.
    void release() override {
        if (calls_->release) calls_->release(calls_->self);
        delete this;
    }
    void onMemberEnter(int index) override {
        if (calls_->onMemberEnter) calls_->onMemberEnter(calls_->self, index);
    }
    void onMemberExit(int index) override {
        if (calls_->onMemberExit) calls_->onMemberExit(calls_->self, index);
    }
    void onStart() override {
        if (calls_->onStart) calls_->onStart(calls_->self);
    }
    void onPacket(ZynInPacket &packet) override {
        size_t size = 0;
        // The plug-in gets only the bytes of the packet not yet read.
        const uint8_t *data = packet.getRemaining(size);
        if (calls_->onPacket) calls_->onPacket(calls_->self, data, size);
    }

private:
    ~PluginGroupSession() = default;

    TalvoGroupSession *calls_;
};

// program is the ZynGroup that put itself into the handle in its constructor.
ZynGroup &groupOf(TalvoGroup *handle) {
    return *static_cast<ZynGroup *>(handle->program);
}

const TalvoGroupCalls kGroupCalls = {
    [](TalvoGroup *) { return pluginLinkView(); },
    [](TalvoGroup *group) { groupOf(group).exit(); },
    [](TalvoGroup *group) { return groupOf(group).getMyIndex(); },
    [](TalvoGroup *group, int index, TalvoGroupMember *out) {
        // An empty or out-of-range slot reports 0; otherwise out's nick points into the member's
        // string and holds only while that member stays in its slot.
        const GroupMember *member = groupOf(group).getMember(index);
        if (!member) return 0;
        *out = {member->uin, member->face, member->nick.c_str()};
        return 1;
    },
    [](TalvoGroup *group, uint16_t subCommand, const unsigned char *data, size_t size) {
        // The plug-in's bytes follow the group id and sub-command that createPacket writes; the
        // result is sendPacket's.
        ZynGroup &zynGroup = groupOf(group);
        std::unique_ptr<UdpOutPacket> packet = zynGroup.createPacket(subCommand);
        if (size > 0) packet->writeData(data, size);
        return zynGroup.sendPacket(std::move(packet));
    },
    [](TalvoGroup *group) { return groupOf(group).start(); },
};

bool isPlainFileName(const std::string &name) {
    // The name comes from the server: it must not lead out of the groups folder.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace

void setGroupPluginFolder(const std::string &folder) {
    groupPluginFolder = folder;
}

GroupPluginInfo *loadGroupPlugin(const std::string &name) {
    // Null for a rejected name, a library that does not open, or one lacking either entry point or
    // reporting another ABI version.
    if (!isPlainFileName(name)) return nullptr;
    std::string path = groupPluginFolder + "/" + name + ".so";
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    auto abiVersion = reinterpret_cast<TalvoPluginAbiVersionFn>(dlsym(library, "pluginAbiVersion"));
    auto getPluginInfo =
        reinterpret_cast<TalvoGetGroupPluginInfoFn>(dlsym(library, "getPluginInfo"));
    if (!abiVersion || !getPluginInfo || abiVersion() != TALVO_PLUGIN_ABI_VERSION) {
        dlclose(library);
        return nullptr;
    }
    auto *info = new GroupPluginInfo;
    getPluginInfo(info);
    return info;
}

GroupPluginInfo *getGroupPluginInfo(const std::string &name) {
    auto cached = groupPluginCache.find(name);
    if (cached != groupPluginCache.end()) return cached->second.get();
    // The empty name gets a default-constructed info without loading any library.
    GroupPluginInfo *info = name.empty() ? new GroupPluginInfo : loadGroupPlugin(name);
    if (info) groupPluginCache.emplace(name, info);
    return info;
}

GroupSession *GroupPluginInfo::createSessionIfReady(ZynGroup &group) const {
    // With maxMembers 0 a session starts at the first member; otherwise only once the group is
    // full, e.g. at the third member when maxMembers is 3.
    if (!createSession) return nullptr;
    if (maxMembers != 0 && group.memberCount < maxMembers) return nullptr;
    TalvoGroupSession *calls = createSession(group.pluginHandle());
    return calls ? new PluginGroupSession(calls) : nullptr;
}

// handle_ pairs the call table with this group, so every plug-in call reaches it through groupOf.
ZynGroup::ZynGroup(const GroupPluginInfo *pluginInfo, uint32_t id)
    : pluginInfo(pluginInfo), id(id), handle_{&kGroupCalls, this} {}

ZynGroup::~ZynGroup() {
    // Tells a callSession running further up the stack that the group is gone.
    if (deletedFlag_) *deletedFlag_ = true;
    // A group left without quit (from the contact list, or at exit) still ends its session.
    releaseSession();
}

// Each call keeps a flag on its own stack and chains to the flag of the call it is nested in, so a
// deletion inside nested calls marks every level. It returns false when the group was destroyed
// during call, and the caller must then return without touching any member.
template <typename Call>
bool ZynGroup::callSession(Call call) {
    bool deleted = false;
    bool *outer = deletedFlag_;
    deletedFlag_ = &deleted;
    call();
    if (deleted) {
        if (outer) *outer = true;
        return false;
    }
    deletedFlag_ = outer;
    return true;
}

void ZynGroup::releaseSession() {
    // session is cleared before release, so a plug-in that calls back during its release finds no
    // session and nothing releases it twice.
    GroupSession *ending = session;
    session = nullptr;
    if (ending) ending->release();
}

int ZynGroup::getMaxMembers() const {
    // A plug-in's wanted count is used only from 1 to kSlots; 0, negative or larger counts give
    // every slot.
    int wanted = pluginInfo->maxMembers;
    return wanted >= 1 && wanted <= kSlots ? wanted : kSlots;
}

void ZynGroup::addMember(uint32_t uin, uint8_t face, const std::string &nick) {
    int capacity = getMaxMembers();
    if (memberCount >= capacity) return;
    int slot = 0;
    while (slot < capacity && members[slot]) ++slot;
    if (slot == capacity) return;
    ++memberCount;
    members[slot] = std::make_unique<GroupMember>(GroupMember{uin, face, nick});
    if (!session) {
        GroupSession *made = nullptr;
        // The session is made inside callSession because the plug-in may act on the group while
        // creating it.
        if (!callSession([&] { made = pluginInfo->createSessionIfReady(*this); })) {
            // The plug-in left the group while making the session.
            if (made) made->release();
            return;
        }
        session = made;
    }
    if (session) callSession([&] { session->onMemberEnter(slot); });
}

void ZynGroup::removeMember(uint32_t uin) {
    int slot = getMemberIndex(uin);
    if (slot < 0) return;
    // The count drops before the plug-in is told, but the slot is cleared only afterwards, so
    // onMemberExit can still read the leaving member.
    --memberCount;
    if (session) {
        if (!callSession([&] { session->onMemberExit(slot); })) return;
        // A plug-in with a fixed member count loses its session when anyone leaves; a new one is
        // made when the group fills again.
        if (pluginInfo->maxMembers != 0 && !callSession([&] { releaseSession(); })) return;
    }
    members[slot].reset();
}

int ZynGroup::getMemberIndex(uint32_t uin) const {
    int capacity = getMaxMembers();
    for (int slot = 0; slot < capacity; ++slot) {
        if (members[slot] && members[slot]->uin == uin) return slot;
    }
    return -1;
}

const TalvoImage *ZynGroup::getIcon() const {
    const TalvoImage &icon = pluginInfo->icon;
    return icon.path || icon.data ? &icon : nullptr;
}

void ZynGroup::onStart() {
    if (session) callSession([&] { session->onStart(); });
}

void ZynGroup::onPacket(ZynInPacket &packet) {
    if (session) callSession([&] { session->onPacket(packet); });
}

void ZynGroup::quit() {
    // Releases the session first; if the plug-in's release left the group, this group is gone and
    // exit is not called.
    if (!callSession([&] { releaseSession(); })) return;
    exit();
}

ZynLinkBase *ZynGroup::getLink() {
    return theLink;
}

void ZynGroup::exit() {
    theLink->exitGroup(this);
}

int ZynGroup::getMyIndex() const {
    return getMemberIndex(theLink->myInfo.qid.uin);
}

const GroupMember *ZynGroup::getMember(int index) const {
    // Checks against kSlots, not the plug-in's capacity; addMember never fills the slots beyond
    // that capacity, so they read as null.
    if (index < 0 || index >= kSlots) return nullptr;
    return members[index].get();
}

std::unique_ptr<UdpOutPacket> ZynGroup::createPacket(uint16_t subCommand) {
    std::unique_ptr<UdpOutPacket> packet = theLink->udpSession->createPacket(UDP_GROUP_CMD);
    // Every group packet starts with the group id and the sub-command; the plug-in's data follows.
    packet->writeU32(id).writeU16(subCommand);
    return packet;
}

uint32_t ZynGroup::sendPacket(std::unique_ptr<UdpOutPacket> packet) {
    return theLink->udpSession->sendPacket(std::move(packet));
}

uint32_t ZynGroup::start() {
    // Only the group id travels with the start request.
    std::unique_ptr<UdpOutPacket> packet = theLink->udpSession->createPacket(UDP_START_GROUP);
    packet->writeU32(id);
    return theLink->udpSession->sendPacket(std::move(packet));
}

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/plugin_abi.h"

class UdpOutPacket;
class ZynGroup;
class ZynInPacket;
class ZynLinkBase;

// One entry of the server's catalogue of group types; its index is the type on the wire.
struct GroupTypeInfo {
    std::string pluginName;
    std::string displayName;
};

// The longest group name and password, in code page 936 bytes, that a request carries:
// a longer field would be left out of the packet whole, and the server would read the
// password as the name. The test server takes names up to 255 bytes.
constexpr size_t kMaxGroupNameBytes = 255;
constexpr size_t kMaxGroupPasswordBytes = 255;

// How the chat text of a group reaches the user.
enum { GROUP_MSG_PROMPT = 0, GROUP_MSG_POPUP = 1, GROUP_MSG_BLOCK = 2 };

struct GroupMember {
    uint32_t uin = 0;
    uint8_t face = 0;
    std::string nick;
};

// What a group type's plug-in does for a joined group, once the group is ready.
class GroupSession {
public:
    // The group no longer needs the session and never calls it again.
    virtual void release() = 0;
    virtual void onMemberEnter(int index) = 0;
    virtual void onMemberExit(int index) = 0;
    virtual void onStart() = 0;
    // The rest of a group command, behind the group's number.
    virtual void onPacket(ZynInPacket &packet) = 0;

protected:
    ~GroupSession() = default;
};

// The view of a joined group that its session gets.
class Group {
public:
    virtual ZynLinkBase *getLink() = 0;
    // Leaves the group; the group is deleted (its session released first).
    virtual void exit() = 0;
    virtual int getMyIndex() const = 0;
    // The member of slot 0..7; none for an empty slot or another index.
    virtual const GroupMember *getMember(int index) const = 0;
    // A group command with the group's number and subCommand written; the caller appends data.
    virtual std::unique_ptr<UdpOutPacket> createPacket(uint16_t subCommand) = 0;
    // Sends it reliably through the server; returns its sequence number.
    virtual uint32_t sendPacket(std::unique_ptr<UdpOutPacket> packet) = 0;
    // Asks the server to start the group; returns the request's sequence number.
    virtual uint32_t start() = 0;

protected:
    ~Group() = default;
};

// A group type's plug-in as its getPluginInfo described it.
struct GroupPluginInfo : TalvoGroupPluginInfo {
    GroupPluginInfo() : TalvoGroupPluginInfo{} {}

    // The plug-in's session when it has a factory and the group holds the members it needs
    // (any number when maxMembers is 0); otherwise none.
    GroupSession *createSessionIfReady(ZynGroup &group) const;
};

// Where the group plug-ins are: the program's groups folder.
void setGroupPluginFolder(const std::string &folder);
// Loads folder/name.so and asks it to fill a new zeroed record; none when the name is not a
// plain file name, or the library does not load, lacks getPluginInfo or speaks another
// interface version (then it is released).
GroupPluginInfo *loadGroupPlugin(const std::string &name);
// The cached record of a name, loaded on first use; the empty name gives a record without icon
// or session. A failed load is not cached. Records and libraries are kept for the whole run.
GroupPluginInfo *getGroupPluginInfo(const std::string &name);

class ZynGroup : public Group {
public:
    static constexpr int kSlots = 8;

    ZynGroup(const GroupPluginInfo *pluginInfo, uint32_t id);
    virtual ~ZynGroup();
    ZynGroup(const ZynGroup &) = delete;
    ZynGroup &operator=(const ZynGroup &) = delete;

    // The plug-in's number of members when it lies in 1..8, otherwise 8.
    int getMaxMembers() const;
    // Takes the first free slot; ignored when the group is full. The session is made as soon
    // as the group is ready and told of each member that enters after that.
    void addMember(uint32_t uin, uint8_t face, const std::string &nick);
    // The session hears of it while the member is still readable; a fixed-size group then
    // releases its session.
    void removeMember(uint32_t uin);
    int getMemberIndex(uint32_t uin) const;
    // The plug-in's picture, or none.
    const TalvoImage *getIcon() const;
    void onStart();
    void onPacket(ZynInPacket &packet);
    // Releases the session, then leaves the group.
    void quit();

    ZynLinkBase *getLink() override;
    void exit() override;
    int getMyIndex() const override;
    const GroupMember *getMember(int index) const override;
    std::unique_ptr<UdpOutPacket> createPacket(uint16_t subCommand) override;
    uint32_t sendPacket(std::unique_ptr<UdpOutPacket> packet) override;
    uint32_t start() override;

    // The group as its plug-in's library sees it.
    TalvoGroup *pluginHandle() { return &handle_; }

    const GroupPluginInfo *pluginInfo;
    GroupSession *session = nullptr;  // frees itself on release
    uint32_t id;
    std::string name;
    int memberCount = 0;
    std::array<std::unique_ptr<GroupMember>, kSlots> members;
    int msgOption = GROUP_MSG_PROMPT;

private:
    void releaseSession();
    // Runs a call into the session; false when the session deleted this group meanwhile (it
    // may leave the group from any of its calls), and then nothing of the group is touched.
    template <typename Call>
    bool callSession(Call call);

    TalvoGroup handle_;
    bool *deletedFlag_ = nullptr;
};

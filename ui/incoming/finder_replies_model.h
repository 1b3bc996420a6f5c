#pragma once

#include "ui/app/link_bridge.h"

class IncomingActions;
class ZynLink;
class ZynetModel;

// Server replies for the windows that wait for them: the find/add wizard, the system
// message windows that add a friend, and the group wizards. A reply whose window is not
// open is dropped without notice.
class FinderReplies : public FinderEvents {
public:
    FinderReplies(ZynLink &link, ZynetModel &list, IncomingActions &actions);

    void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) override;
    void onServerListReply(const std::vector<ServerInfo> &servers) override;
    // Added (0): the new friend's profile is asked for and it joins the friends, but
    // only when a window waited for the reply.
    void onAddFriendReply(const QID &qid, uint8_t result) override;
    void onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups) override;
    void onSearchGroupReply(std::unique_ptr<GroupInfo> &&group) override;
    // The group of the create wizard is made, the user its first member, and shown.
    void onCreateGroupReply(uint32_t groupId) override;
    // Entered: the group chosen in the search wizard is made and shown.
    void onEnterGroupReply(uint32_t groupId, uint16_t error) override;

private:
    // The registered window of that type (waiting for the reply being handled when
    // waiting), as the interface its replies go to; nullptr when none.
    template <typename Replies>
    Replies *window(int type, bool waiting) const;
    void showGroup(const std::string &pluginName, uint32_t groupId, const std::string &name,
                   bool withMe);

    ZynLink &link_;
    ZynetModel &list_;
    IncomingActions &actions_;
};

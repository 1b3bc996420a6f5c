#include "ui/incoming/finder_replies_model.h"

#include "core/group.h"
#include "core/link.h"
#include "core/udp_session.h"
#include "core/zyn_window.h"
#include "ui/app/waiting_windows.h"
#include "ui/incoming/incoming_messages_model.h"
#include "ui/widgets/zynet_model.h"

FinderReplies::FinderReplies(ZynLink &link, ZynetModel &list, IncomingActions &actions)
    : link_(link), list_(list), actions_(actions) {}

template <typename Replies>
Replies *FinderReplies::window(int type, bool waiting) const {
    uint32_t seq = 0;
    if (waiting) {
        // A reply that answers nothing (0) must not reach a window that waits for nothing.
        seq = actions_.answeredSeq();
        if (seq == 0) return nullptr;
    }
    return dynamic_cast<Replies *>(link_.findWindow(type, nullptr, seq));
}

void FinderReplies::onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) {
    if (auto *wizard = window<SearchWindowReplies>(WINDOW_SEARCH, true))
        wizard->onSearchResult(std::move(results));
}

void FinderReplies::onServerListReply(const std::vector<ServerInfo> &servers) {
    if (auto *wizard = window<SearchWindowReplies>(WINDOW_SEARCH, false))
        wizard->onServerListReply(servers);
}

void FinderReplies::onAddFriendReply(const QID &qid, uint8_t result) {
    if (auto *wizard = window<SearchWindowReplies>(WINDOW_SEARCH, true)) {
        wizard->onAddFriendReply(qid, result);
    } else if (auto *sysMsg = window<AddFriendReplies>(WINDOW_SYS_MSG, true)) {
        sysMsg->OnAddFriendReply(result);
    } else if (auto *adder = window<AddFriendReplies>(WINDOW_ADD_FRIEND, true)) {
        adder->OnAddFriendReply(result);
    } else {
        return;
    }
    if (result != 0) return;
    actions_.requestUserInfo(qid);
    actions_.AddContact(qid, kFriendsFolder);
}

void FinderReplies::onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups) {
    if (auto *wizard = window<GroupSearchReplies>(WINDOW_GROUP_SEARCH, false))
        wizard->OnGroupList(std::move(groups));
}

void FinderReplies::onSearchGroupReply(std::unique_ptr<GroupInfo> &&group) {
    if (auto *wizard = window<GroupSearchReplies>(WINDOW_GROUP_SEARCH, false))
        wizard->OnGroupInfo(std::move(group));
}

void FinderReplies::onCreateGroupReply(uint32_t groupId) {
    auto *wizard = window<GroupCreateReplies>(WINDOW_GROUP_CREATE, false);
    if (wizard) {
        wizard->OnCreateReply(groupId);
        showGroup(wizard->chosenPluginName(), groupId, wizard->groupName(), true);
    }
    leaveUnshown(groupId);
}

void FinderReplies::onEnterGroupReply(uint32_t groupId, uint16_t error) {
    if (error != 0) {
        if (auto *wizard = window<GroupSearchReplies>(WINDOW_GROUP_SEARCH, false))
            wizard->OnEnterReply(groupId, error);
        return;
    }
    if (auto *wizard = window<GroupSearchReplies>(WINDOW_GROUP_SEARCH, false)) {
        wizard->OnEnterReply(groupId, error);
        const GroupInfo *chosen = wizard->chosenGroup();
        // A type the catalogue does not know makes no group.
        const GroupTypeInfo *type = chosen ? link_.getGroupTypeInfo(chosen->type) : nullptr;
        // The members arrive by themselves.
        if (type) showGroup(type->pluginName, groupId, chosen->name, false);
    }
    leaveUnshown(groupId);
}

void FinderReplies::leaveUnshown(uint32_t groupId) {
    // The server counts the user in the group now; one the user cannot see could never
    // be left, so it is left at once (a closed wizard, a missing plug-in).
    if (groupId == 0 || link_.findGroup(groupId)) return;
    link_.udpSession->exitGroup(groupId);
}

void FinderReplies::showGroup(const std::string &pluginName, uint32_t groupId,
                              const std::string &name, bool withMe) {
    ZynGroup *group = link_.createGroup(pluginName, groupId);
    if (!group) return;
    group->name = name;
    if (withMe) group->addMember(link_.myInfo.qid.uin, link_.myInfo.face, link_.myInfo.nick);
    list_.addGroupItem(group);
}

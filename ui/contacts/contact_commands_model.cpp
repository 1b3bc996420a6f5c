#include "ui/contacts/contact_commands_model.h"

#include "core/records.h"
#include "ui/widgets/zynet_model.h"

namespace {

constexpr int kFriends = 0;
constexpr int kWebVisitors = 1;
constexpr int kGroups = 2;
constexpr int kStrangers = 3;
constexpr int kBlacklist = 4;

ContactOutcome localMove(int to) {
    ContactOutcome move;
    move.action = ContactAction::Local;
    move.toFolder = to;
    move.kind = ZynetModel::kindOfFolder(to);
    move.savesLayout = true;
    return move;
}

}  // namespace

ContactOutcome contactDragOutcome(int from, int to) {
    // Web visitors stay where they are, and nothing is dropped into the web-visitor or
    // groups folder.
    if (from == to || to == kWebVisitors || to == kGroups || from == kWebVisitors) return {};
    if ((from == kStrangers || from == kBlacklist) && to == kFriends) {
        ContactOutcome add;
        add.action = ContactAction::AddFriend;
        add.toFolder = kFriends;
        return add;
    }
    if (from == kFriends && (to == kStrangers || to == kBlacklist)) {
        ContactOutcome removal = friendRemovalOutcome(to);
        removal.action = ContactAction::DeleteFriend;
        return removal;
    }
    return localMove(to);
}

ContactOutcome friendRemovalOutcome(int target) {
    ContactOutcome removal;
    removal.action = ContactAction::Local;
    removal.toFolder = target;
    // A blacklisted contact keeps its record (its nick and face show in the blacklist), a
    // stranger keeps its sessions (it may still write).
    removal.closesContact = target != kStrangers;
    removal.deletesRecord = target != kBlacklist;
    // Also when the friend leaves the list: the stored layout would list it still.
    removal.savesLayout = true;
    if (target >= 0) removal.kind = ZynetModel::kindOfFolder(target);
    return removal;
}

ContactOutcome contactDeleteOutcome(int folder) {
    if (folder < kStrangers) {
        ContactOutcome removal = friendRemovalOutcome(-1);
        removal.action = ContactAction::DeleteFriend;
        return removal;
    }
    ContactOutcome local;
    local.action = ContactAction::Local;
    local.closesContact = true;
    local.deletesRecord = true;
    local.savesLayout = true;
    return local;
}

FolderDeletion folderDeletion(int folder, int itemCount) {
    if (folder < kFixedFolders) return FolderDeletion::Fixed;
    return itemCount == 0 ? FolderDeletion::Remove : FolderDeletion::NotEmpty;
}

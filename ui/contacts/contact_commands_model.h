#pragma once

#include <cstdint>
#include <optional>

// What moving or deleting a contact in the contact list does, as data, so the rules can
// be read in one place and the commands only carry them out. Folders by index: 0
// friends, 1 web visitors, 2 groups, 3 strangers, 4 blacklist, 5 and up the user's own.

enum class ContactAction {
    Nothing,
    // The add-friend window opens and sends the request; the contact moves, and becomes
    // a friend, only when the server adds it.
    AddFriend,
    // The user confirms, the server removes the friend, then the steps below are done.
    DeleteFriend,
    // The steps below are done at once, nothing is sent.
    Local,
};

struct ContactOutcome {
    ContactAction action = ContactAction::Nothing;
    // The folder the contact ends in; -1: it leaves the list and the link.
    int toFolder = -1;
    // Its kind afterwards; none: unchanged.
    std::optional<uint32_t> kind;
    // Its sessions with peers and its waiting windows close.
    bool closesContact = false;
    // Its stored record leaves user.db.
    bool deletesRecord = false;
    // The contact-list layout is stored again.
    bool savesLayout = false;

    bool operator==(const ContactOutcome &) const = default;
};

// The fixed folders, which the groups-folder rule and the kinds depend on.
constexpr int kFixedFolders = 5;

// A contact dragged from folder from onto the header of folder to.
ContactOutcome contactDragOutcome(int from, int to);

// The steps after the server removed a friend: target 3 (to strangers), 4 (to the
// blacklist) or -1 (deleted).
ContactOutcome friendRemovalOutcome(int target);

// "Delete" on the item of a contact in folder: friends, web visitors and group folders go
// through the server; strangers, the blacklist and the user's folders go locally.
ContactOutcome contactDeleteOutcome(int folder);

enum class FolderDeletion {
    Remove,
    // Box 130: its items have to go first.
    NotEmpty,
    // The five fixed folders stay: the groups folder is found as the third-last one, and
    // contacts take their kind from their folder's index.
    Fixed,
};

FolderDeletion folderDeletion(int folder, int itemCount);

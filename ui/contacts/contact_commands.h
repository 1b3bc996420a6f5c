#pragma once

#include <functional>
#include <string>

#include "core/qid.h"
#include "ui/contacts/contact_commands_model.h"

class ZynContact;
class ZynLink;
class ZynetModel;
class wxWindow;
struct ListClick;

// What the user does to contacts in the main window's list: dragging them between
// folders, deleting, renaming, and asking to add one as a friend. The rules come from the
// model (contact_commands_model.h); this carries them out on the link, the list, the
// stored records and the windows that ask the user and the server. The main window makes
// one and forwards its list events and entry points to it.
class ContactCommands {
public:
    // saveFolders stores the list's layout; removePendingMsgs takes a contact's unread
    // messages and jumping icon away before the contact goes.
    ContactCommands(ZynLink &link, ZynetModel &list, wxWindow *owner,
                    std::function<void()> saveFolders,
                    std::function<void(const QID &)> removePendingMsgs);
    ~ContactCommands();
    ContactCommands(const ContactCommands &) = delete;
    ContactCommands &operator=(const ContactCommands &) = delete;

    // The one the main window made; null while there is none.
    static ContactCommands *installed();

    void onItemRenamed(int objType, int index, const std::string &text);
    void onItemDragged(int index, int folder);
    // Removes a friend at the server, then moves it to folder target (3 strangers, 4
    // the blacklist) or deletes it (-1); false when the user or the server declined.
    bool DeleteFriend(ZynContact &contact, int target);
    // The list menu's "delete", on what was under the pointer when the menu opened.
    void OnDelete(const ListClick &hit);
    // The add-friend window on the contact. Its kind stays until the server adds it:
    // the core drops a blacklisted user's messages by kind, and a refused or pending
    // request must not let them through.
    void OnAddFriend(const ZynContact &contact);

private:
    void run(ZynContact &contact, const ContactOutcome &outcome);
    // The steps of outcome on the contact of qid, if it is still there.
    void finish(const QID &qid, const ContactOutcome &outcome);
    void deleteFolder(int folder);

    ZynLink &link_;
    ZynetModel &list_;
    wxWindow *owner_;
    std::function<void()> saveFolders_;
    std::function<void(const QID &)> removePendingMsgs_;
};

// Routes the list menu's delete and the item menu's add-friend command to the installed
// contact commands.
void InstallContactCommands();

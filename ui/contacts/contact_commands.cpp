/*
 * Carries out contact-list commands on the link, the list model and the stored records. What to do
 * comes from the outcome functions of the commands model. Drags and list deletes become a
 * ContactOutcome that run dispatches to nothing, the add-friend window, a delete at the server, or
 * finish for the local steps. The last instance built is kept in a file-wide pointer that
 * installed returns. Command routes and late server acknowledgements reach it through that pointer
 * without holding a reference.
 */
#include "ui/contacts/contact_commands.h"

#include <algorithm>
#include <utility>

#include "core/link.h"
#include "core/records.h"
#include "core/user_files.h"
#include "platform/gui/message_box.h"
#include "res/strings.h"
#include "ui/app/command_routes.h"
#include "ui/app/list_click.h"
#include "ui/app/main_window.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_command_ids.h"
#include "ui/contacts/contact_windows.h"
#include "ui/contacts/del_friend_dlg.h"
#include "ui/widgets/zynet_model.h"

namespace {

constexpr int kFolderNotEmptyText = 130;
constexpr int kConfirmDeleteText = 131;
constexpr int kFixedFolderText = 650;
constexpr int kRenameNotSavedText = 676;

ContactCommands *current = nullptr;

}  // namespace

ContactCommands::ContactCommands(ZynLink &link, ZynetModel &list, wxWindow *owner,
                                 std::function<void()> saveFolders,
                                 std::function<void(const QID &)> removePendingMsgs)
    : link_(link),
      list_(list),
      owner_(owner),
      saveFolders_(std::move(saveFolders)),
      removePendingMsgs_(std::move(removePendingMsgs)) {
    // The last instance built wins.
    current = this;
}

ContactCommands::~ContactCommands() {
    // Cleared only if still this one, so destroying an older instance does not unregister a newer
    // one.
    if (current == this) current = nullptr;
}

ContactCommands *ContactCommands::installed() {
    return current;
}

void ContactCommands::onItemRenamed(int objType, int index, const std::string &text) {
    // A renamed folder changes only the layout, which is saved whole.
    if (objType == OBJ_FOLDER) {
        saveFolders_();
    } else if (objType == OBJ_ITEM) {
        ZynContact *contact = list_.getContact(list_.getCurrentFolder(), index);
        if (!contact) return;
        // The old nick is kept so a failed save can put it back.
        const std::string before = contact->nick;
        contact->nick = text;
        // Saved: the new nick stays and nothing more is done.
        if (saveContact(*contact)) return;
        // The name shown is the one stored, as after the next sign-in.
        contact->nick = before;
        // The list is redrawn with the restored nick.
        list_.updateContact(contact->qid, false);
        // Not inside the edit's own focus handling, which committed the rename.
        owner_->CallAfter([owner = owner_] {
            MessageBoxById(kRenameNotSavedText, IDS_ERROR, owner, MB_OK | MB_ICONSTOP);
        });
    }
}

void ContactCommands::onItemDragged(int index, int folder) {
    const int from = list_.getCurrentFolder();
    if (ZynContact *contact = list_.getContact(from, index))
        run(*contact, contactDragOutcome(from, folder));
}

void ContactCommands::run(ZynContact &contact, const ContactOutcome &outcome) {
    switch (outcome.action) {
        case ContactAction::Nothing:
            return;
        case ContactAction::AddFriend:
            OnAddFriend(contact);
            return;
        case ContactAction::DeleteFriend:
            DeleteFriend(contact, outcome.toFolder);
            return;
        case ContactAction::Local:
            finish(contact.qid, outcome);
            return;
    }
}

bool ContactCommands::DeleteFriend(ZynContact &contact, int target) {
    const QID qid = contact.qid;
    MessageBoxRequest ask;
    ask.owner = owner_;
    ask.text = FormatWithText(StringFromId(kConfirmDeleteText), wxString::Format("%u", qid.uin));
    ask.type = MB_YESNO | MB_ICONQUESTION;
    ask.textId = kConfirmDeleteText;
    // Any answer but Yes returns false, with nothing changed.
    if (messageBoxes().show(ask) != IDYES) return false;
    // The server may still carry out a request the user stopped waiting for; its late
    // acknowledgement finishes the delete, so the list agrees with the server.
    auto late = [target](const QID &removed) {
        if (ContactCommands *commands = installed())
            commands->finish(removed, friendRemovalOutcome(target));
    };
    // If the dialog fails, nothing changes here. A late acknowledgement may still finish the
    // delete through late.
    if (!RunDelFriendDlg(qid, owner_, late)) return false;
    // Datagrams were handled while the dialog ran: the contact is looked up again.
    finish(qid, friendRemovalOutcome(target));
    return true;
}

void ContactCommands::finish(const QID &qid, const ContactOutcome &outcome) {
    // Looked up by qid. A contact already removed does nothing, so finishing twice, from the
    // dialog and from a late acknowledgement, is harmless.
    ZynContact *contact = link_.findContact(qid);
    if (!contact) return;
    if (outcome.closesContact) link_.closeContact(qid);
    if (outcome.deletesRecord) delContact(qid);
    // Unread messages go before the contact leaves, when it leaves the list entirely.
    if (outcome.toFolder < 0) removePendingMsgs_(qid);
    list_.removeContactItem(qid);
    if (outcome.toFolder < 0) {
        // The remembered click is cleared, so a later menu command cannot name a removed contact.
        if (listClick().contact == qid) listClick().contact.reset();
        // Erases the owning entry; contact is not used after this in this branch.
        link_.contacts.remove_if([&](const auto &held) { return held.get() == contact; });
    } else {
        // The kind changes only when the outcome gives one; friendRemovalOutcome(3) gives the kind
        // of folder 3.
        if (outcome.kind) contact->type = *outcome.kind;
        list_.insertContact(outcome.toFolder, contact);
    }
    if (outcome.savesLayout) saveFolders_();
}

void ContactCommands::OnDelete(const ListClick &hit) {
    if (hit.hitType == HT_FOLDER) {
        deleteFolder(hit.hitIndex);
    } else if (hit.hitType == HT_ITEM && hit.hitContact) {
        // Found again by number, and only while it is still in the folder it was in.
        const ItemPlace place = list_.findContactItem(*hit.hitContact);
        // If the contact moved to another folder since the menu opened, nothing happens.
        if (place.folder != hit.hitFolder) return;
        if (ZynContact *contact = list_.getContact(place.folder, place.index))
            run(*contact, contactDeleteOutcome(hit.hitFolder));
    }
}

void ContactCommands::deleteFolder(int folder) {
    // Folder indexes out of range are ignored.
    if (folder < 0 || folder >= list_.getFolderCount()) return;
    // Fixed folders and folders that still hold items are refused with a notice. Only an empty
    // folder is removed and the layout saved.
    switch (folderDeletion(folder, list_.getItemCount(folder))) {
        case FolderDeletion::Remove:
            list_.removeFolder(folder);
            saveFolders_();
            return;
        case FolderDeletion::NotEmpty:
            MessageBoxById(kFolderNotEmptyText, -1, owner_, MB_OK | MB_ICONINFORMATION);
            return;
        case FolderDeletion::Fixed:
            MessageBoxById(kFixedFolderText, -1, owner_, MB_OK | MB_ICONINFORMATION);
            return;
    }
}

void ContactCommands::OnAddFriend(const ZynContact &contact) {
    OpenAddFriend(contact.qid);
}

void InstallContactCommands() {
    // Each run asks for the installed instance again, so the route outlives any one
    // ContactCommands.
    commandRoutes().add(ID_OUTBAR_DELETE, [] {
        if (ContactCommands *commands = ContactCommands::installed())
            commands->OnDelete(listClick());
    });
    commandRoutes().add(ID_CONTACT_ADDFRIEND, [] {
        ContactCommands *commands = ContactCommands::installed();
        // Without an instance or a clicked contact, the command does nothing.
        if (!commands || !listClick().contact) return;
        // The clicked contact is looked up in the link again and skipped if it has gone.
        if (const ZynContact *contact = mainWindow()->GetLink().findContact(*listClick().contact))
            commands->OnAddFriend(*contact);
    });
}

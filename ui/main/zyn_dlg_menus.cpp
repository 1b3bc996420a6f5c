// The main window's menus: the item menu of a contact or group, the list's own menu, the
// main and status menus, and the commands the main window handles itself. What a menu
// holds is decided by its model; what a command does is found in the command routes.
#include <wx/button.h>

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "core/user_files.h"
#include "core/zyn_window.h"
#include "platform/gui/message_box.h"
#include "platform/gui/modal_questions.h"
#include "ui/app/command_routes.h"
#include "ui/app/list_click.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_command_ids.h"
#include "ui/contacts/item_menu_model.h"
#include "ui/contacts/list_menu_model.h"
#include "ui/contacts/main_menu_model.h"
#include "ui/main/main_commands.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/zyn_dlg.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/gfx_popup_menu.h"
#include "ui/widgets/zynet_ctrl.h"

namespace {

constexpr int kNotSignedInText = 535;
constexpr int kGroupsFolder = 2;

// The contact or group of an item of the open folder becomes the list's last click.
void RecordItemClick(const ZynetModel &list, int index) {
    ListClick &click = listClick();
    click.contact.reset();
    click.group.reset();
    if (const ZynContact *contact = list.getContact(list.getCurrentFolder(), index)) {
        click.contact = contact->qid;
    } else if (const ZynGroup *group = list.getGroup(index)) {
        click.group = group->id;
    }
}

}  // namespace

void CZynDlg::BindCommandButtons() {
    // The system button is the unread queue's (zyn_dlg_incoming.cpp).
    const int ids[] = {IDC_MAIN_MENU, IDC_STATUS, IDC_SEARCH,
                       IDC_WEBSITE,   IDC_ABOUT,  ID_MAIN_WEBCODE};
    for (int id : ids) {
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent &) { RunChosen(id); }, CommandToMenuId(id));
    }
}

void CZynDlg::RunChosen(int command) {
    if (command == 0) return;
    if (!session_->userLoaded() && CommandNeedsUser(command)) return;
    commandRoutes().run(command);
}

int CZynDlg::ChooseCommand(MenuEntries menu, const wxPoint &at) {
    if (!session_->userLoaded()) GreyCommands(menu, CommandNeedsUser);
    // The tray's menu opens over a modal window too, whose answer must find its user.
    if (ModalOpen()) GreyCommands(menu, CommandUnloadsUser);
    return ChooseFromMenu(this, menu, at);
}

void CZynDlg::onItemClick(int index) {
    ZynetModel &list = contactList_->model();
    RecordItemClick(list, index);
    const ZynContact *contact = listClick().findContact(*link_);
    ItemMenuFacts facts;
    facts.folder = list.getCurrentFolder();
    facts.contactOnline = contact && contact->status != STATUS_OFFLINE;
    facts.ownOffline = link_->myInfo.status == STATUS_OFFLINE;
    RunChosen(ChooseCommand(ItemMenu(facts)));
}

void CZynDlg::onItemDoubleClick(int index) {
    ZynetModel &list = contactList_->model();
    RecordItemClick(list, index);
    if (ZynContact *contact = list.getContact(list.getCurrentFolder(), index)) {
        OpenContact(*contact);
    } else if (ZynGroup *group = list.getGroup(index)) {
        OpenGroupChat(*group);
    }
}

void CZynDlg::onRightButtonDown(int type, int index) {
    ZynetModel &list = contactList_->model();
    ListClick &click = listClick();
    click.hitType = type;
    click.hitIndex = index;
    click.hitFolder = list.getCurrentFolder();
    click.hitContact.reset();
    if (type == HT_ITEM) {
        if (const ZynContact *contact = list.getContact(click.hitFolder, index))
            click.hitContact = contact->qid;
    }
    ListMenuFacts facts;
    facts.folder = list.getCurrentFolder();
    facts.hitType = type;
    facts.hitIndex = index;
    facts.onlineOnly = list.isOnlineOnly();
    facts.largeIcon = list.largeIcon;
    facts.handled = [](int command) { return commandRoutes().handles(command); };
    RunChosen(ChooseCommand(ListMenu(facts)));
}

void CZynDlg::ShowMainMenu(const wxPoint &at) {
    RunChosen(ChooseCommand(MainMenu(link_->myInfo.qid.uin), at));
}

void CZynDlg::ShowStatusMenu(const wxPoint &at) {
    StatusMenuFacts facts;
    loadAutoReplies(facts.replies);
    facts.autoReplyOn = (link_->options.flags & OPT_AUTO_REPLY) != 0;
    facts.autoReply = link_->options.autoReply;
    RunChosen(ChooseCommand(StatusMenu(facts), at));
}

void CZynDlg::OnSearch() {
    if (link_->myInfo.status == STATUS_OFFLINE) {
        MessageBoxById(kNotSignedInText, -1, this, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (contactList_->model().getCurrentFolder() == kGroupsFolder) {
        commandRoutes().run(ID_GROUP_SEARCH);
        return;
    }
    // An open wizard is left as it is.
    if (!link_->findWindow(WINDOW_SEARCH)) windowSlots().search.open();
}

void CZynDlg::OnMainChangeUser() {
    DoLogin();
    contactList_->Refresh();
}

void CZynDlg::OnMainRegWizard() {
    if (!MayDropUnsentText()) return;
    // The previous user has gone already: without a new one the program ends.
    if (!DoRegister()) Close(true);
}

void CZynDlg::OnStatusAway() {
    link_->options.flags &= ~OPT_AUTO_REPLY;
    saveOptions(link_->options);
    SetAway();
}

void CZynDlg::OnAutoReply(int command) {
    // The file may have changed since the menu showed it.
    std::vector<std::string> replies;
    loadAutoReplies(replies);
    if (!ChooseAutoReply(link_->options, replies, command)) return;
    saveOptions(link_->options);
    SetAway();
}

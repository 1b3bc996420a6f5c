#include "ui/main/main_commands.h"

#include <wx/app.h>

#include "core/group.h"
#include "core/link.h"
#include "core/user_files.h"
#include "platform/gui/choosers.h"
#include "platform/gui/colorref.h"
#include "platform/gui/menu_ids.h"
#include "platform/gui/message_box.h"
#include "ui/app/command_routes.h"
#include "ui/app/list_click.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_command_ids.h"
#include "ui/main/about_dlg.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/web_code.h"
#include "ui/main/zyn_dlg.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/link_notice.h"
#include "ui/widgets/zynet_ctrl.h"

namespace {

constexpr int kNoHelpText = 660;
constexpr int kWebsiteRefusedText = 663;

CZynDlg *MainDlg() {
    return dynamic_cast<CZynDlg *>(mainWindow());
}

// Adds a command that acts on the main window, when there is one.
void AddOnMain(int command, void (*action)(CZynDlg &)) {
    commandRoutes().add(command, [action] {
        if (CZynDlg *dlg = MainDlg()) action(*dlg);
    });
}

// A menu of a button opens at the button's top left corner.
wxPoint ButtonCorner(CZynDlg &dlg, int id) {
    CButtonST *button = dlg.button(id);
    return button ? button->GetPosition() : wxDefaultPosition;
}

void InstallButtons() {
    AddOnMain(IDC_MAIN_MENU,
              [](CZynDlg &dlg) { dlg.ShowMainMenu(ButtonCorner(dlg, IDC_MAIN_MENU)); });
    AddOnMain(IDC_STATUS, [](CZynDlg &dlg) { dlg.ShowStatusMenu(ButtonCorner(dlg, IDC_STATUS)); });
    AddOnMain(IDC_SEARCH, [](CZynDlg &dlg) { dlg.OnSearch(); });
    AddOnMain(IDC_WEBSITE, [](CZynDlg &dlg) {
        OpenLinkOrSay(&dlg, wxString::FromUTF8(kProgramWebsite), kWebsiteRefusedText);
    });
    commandRoutes().add(IDC_ABOUT, RunAboutDlg);
    commandRoutes().add(ID_MAIN_WEBCODE, RunWebCodeDlg);
}

void InstallMainMenu() {
    CommandRoutes &routes = commandRoutes();
    routes.add(ID_MAIN_MSGMGR, [] { windowSlots().msgManager.open(nullptr); });
    // The send window without a contact is the broadcast window.
    routes.add(ID_MAIN_BROADCAST, [] { windowSlots().sendMsg.open(nullptr); });
    routes.add(ID_MAIN_MYDETAIL, [] { windowSlots().myDetail.open(); });
    AddOnMain(ID_MAIN_OPTIONS, [](CZynDlg &dlg) { dlg.ShowOptionDlg(0); });
    AddOnMain(ID_MAIN_CHANGEUSER, [](CZynDlg &dlg) { dlg.OnMainChangeUser(); });
    AddOnMain(ID_MAIN_REGWIZARD, [](CZynDlg &dlg) { dlg.OnMainRegWizard(); });
    AddOnMain(ID_HELP, [](CZynDlg &dlg) {
        MessageBoxById(kNoHelpText, -1, &dlg, MB_OK | MB_ICONINFORMATION);
    });
    // The application ends the program once the menu has gone.
    routes.add(ID_APP_EXIT, [] {
        wxTheApp->QueueEvent(new wxCommandEvent(wxEVT_MENU, CommandToMenuId(ID_APP_EXIT)));
    });
}

void InstallStatusMenu() {
    AddOnMain(ID_STATUS_ONLINE, [](CZynDlg &dlg) { dlg.SetOnline(); });
    AddOnMain(ID_STATUS_INVISIBLE, [](CZynDlg &dlg) { dlg.SetInvisible(); });
    AddOnMain(ID_STATUS_OFFLINE, [](CZynDlg &dlg) { dlg.SetOffline(); });
    AddOnMain(ID_STATUS_AWAY, [](CZynDlg &dlg) { dlg.OnStatusAway(); });
    AddOnMain(ID_STATUS_AWAY_CUSTOM, [](CZynDlg &dlg) { dlg.ShowOptionDlg(1); });
    commandRoutes().add(ID_AUTOREPLY_FIRST, ID_AUTOREPLY_LAST, [](int command) {
        if (CZynDlg *dlg = MainDlg()) dlg->OnAutoReply(command);
    });
}

// The list's look is part of its stored layout.
void ChangeList(CZynDlg &dlg, void (*change)(ZynetModel &)) {
    change(dlg.contactList().model());
    dlg.contactList().Refresh();
    dlg.SaveFolders();
}

void ChooseListColour(CZynDlg &dlg, uint32_t ZynetModel::*colour) {
    std::optional<wxColour> chosen = choosers().chooseColour(&dlg, *wxBLACK);
    // The main window stays while the chooser is up; the list as well.
    if (!chosen || MainDlg() != &dlg) return;
    dlg.contactList().model().*colour = colourToRef(*chosen);
    dlg.contactList().Refresh();
    dlg.SaveFolders();
}

void InstallListCommands() {
    AddOnMain(ID_CONTACT_MESSAGE, [](CZynDlg &dlg) { dlg.OnContactMessage(); });
    AddOnMain(ID_GROUP_MESSAGE, [](CZynDlg &dlg) {
        if (ZynGroup *group = listClick().findGroup(dlg.GetLink())) dlg.OpenGroupChat(*group);
    });
    AddOnMain(ID_OUTBAR_SMALLICON, [](CZynDlg &dlg) {
        ChangeList(dlg, [](ZynetModel &list) { list.largeIcon = false; });
    });
    AddOnMain(ID_OUTBAR_LARGEICON, [](CZynDlg &dlg) {
        ChangeList(dlg, [](ZynetModel &list) { list.largeIcon = true; });
    });
    AddOnMain(ID_OUTBAR_TEXTCOLOR,
              [](CZynDlg &dlg) { ChooseListColour(dlg, &ZynetModel::textColor); });
    AddOnMain(ID_OUTBAR_BKCOLOR, [](CZynDlg &dlg) { ChooseListColour(dlg, &ZynetModel::bkColor); });
    AddOnMain(ID_OUTBAR_ONLINEONLY, [](CZynDlg &dlg) {
        ZynetModel &list = dlg.contactList().model();
        list.setOnlineOnly(!list.isOnlineOnly());
        ZynOption &options = dlg.GetLink().options;
        if (list.isOnlineOnly()) {
            options.flags |= OPT_ONLINE_ONLY;
        } else {
            options.flags &= ~OPT_ONLINE_ONLY;
        }
        saveOptions(options);
    });
    AddOnMain(ID_OUTBAR_RENAME, [](CZynDlg &dlg) {
        ZynetModel &list = dlg.contactList().model();
        const ListClick &click = listClick();
        // An item is renamed in the folder it was clicked in only.
        if (click.hitType == HT_ITEM && click.hitFolder != list.getCurrentFolder()) return;
        list.editObject(click.hitType, click.hitIndex);
    });
}

}  // namespace

bool CommandNeedsUser(int command) {
    switch (command) {
        case IDC_MAIN_MENU:
        case IDC_ABOUT:
        case IDC_WEBSITE:
        // Its own box says that no user is signed in.
        case IDC_SEARCH:
        case ID_MAIN_CHANGEUSER:
        case ID_MAIN_REGWIZARD:
        case ID_HELP:
        case ID_APP_EXIT:
            return false;
        default:
            return true;
    }
}

bool CommandUnloadsUser(int command) {
    return command == ID_MAIN_CHANGEUSER || command == ID_MAIN_REGWIZARD || command == ID_APP_EXIT;
}

void GreyCommands(MenuEntries &menu, bool (*which)(int command)) {
    for (MenuEntry &entry : menu) {
        GreyCommands(entry.submenu, which);
        if (entry.command != 0 && which(entry.command)) entry.greyed = true;
    }
}

void InstallMainCommands() {
    InstallButtons();
    InstallMainMenu();
    InstallStatusMenu();
    InstallListCommands();
}

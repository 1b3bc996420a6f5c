#include "ui/options/sys_option_dlg.h"

#include "core/link.h"
#include "core/user_files.h"
#include "platform/gui/message_box.h"
#include "res/strings.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/options/option_general_dlg.h"
#include "ui/options/option_network_dlg.h"
#include "ui/options/option_plugin_dlg.h"
#include "ui/options/option_reply_dlg.h"
#include "ui/options/option_sound_dlg.h"

namespace {

constexpr int kCaption = 158;
constexpr int kNotSavedText = 640;

}  // namespace

CSysOptionDlg::CSysOptionDlg(wxWindow *parent, ZynLink &link)
    : PropertySheet(parent, kSheetId, StringFromId(kCaption), true),
      link_(link),
      edited_(link.options) {
    if (theApp) SetIcons(theApp->mainIcons);
    AddPage(new COptionGeneralDlg(edited_));
    reply_ = new COptionReplyDlg(edited_);
    AddPage(reply_);
    AddPage(new COptionNetworkDlg(edited_));
    AddPage(new COptionSoundDlg(edited_));
    AddPage(new COptionPluginDlg(link_));
    // Over the main window, whose size it takes no part in; kept on the screen.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent &event) {
        CentreOnParent();
        event.Skip();
    });
}

bool CSysOptionDlg::OnSheetOK() {
    if (!asked_.still()) {
        CloseWith(wxID_CANCEL);
        return false;
    }
    if (!saveOptions(edited_)) {
        MessageBoxById(kNotSavedText, IDS_ERROR, this, MB_OK | MB_ICONSTOP);
        return false;
    }
    link_.options = edited_;
    if (reply_->WasShown()) reply_->WriteReplyFiles();
    return true;
}

void InstallOptionSheet() {
    windowSlots().optionSheet.install([](wxWindow *parent, ZynLink &link, int page) {
        // The tray's menu still reaches the main window while the sheet is up. A second
        // sheet would save over what the first saved: the open one comes forward instead.
        static CSysOptionDlg *open = nullptr;
        if (open) {
            open->Raise();
            return false;
        }
        CSysOptionDlg sheet(parent, link);
        open = &sheet;
        const bool ok = sheet.RunModal(page) == wxID_OK;
        open = nullptr;
        return ok;
    });
}

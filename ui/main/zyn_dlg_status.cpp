// The main window's status: the status button and tray pictures, the options applied
// to the window, and the notices of contacts.
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "core/link.h"
#include "core/records.h"
#include "platform/gui/text_codec.h"
#include "ui/app/link_bridge.h"
#include "ui/app/list_click.h"
#include "ui/app/registration_hook.h"
#include "ui/app/zyn_app.h"
#include "ui/desktop/tray_behaviour.h"
#include "ui/incoming/incoming_parts.h"
#include "ui/main/contact_events_model.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/notify_wnd.h"
#include "ui/main/zyn_dlg.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/owned_window.h"
#include "ui/widgets/zynet_ctrl.h"

namespace {

constexpr int kLoggingInText = 212;
// 204 online, 205 offline, 206 away, 207 invisible.
constexpr int kFirstStatusText = 204;

// Embedded bytes win over the path; with neither, or when the image fails to load, the icon stays
// empty and its IsOk is false.
wxIcon iconFromPicture(const Picture &picture) {
    wxImage image;
    if (!picture.data.empty()) {
        wxMemoryInputStream in(picture.data.data(), picture.data.size());
        image.LoadFile(in);
    } else if (!picture.path.empty()) {
        image.LoadFile(wxString::FromUTF8(picture.path.c_str()));
    }
    wxIcon icon;
    if (image.IsOk()) icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

}  // namespace

void CZynDlg::ApplyOptions() {
    const ZynOption &options = link_->options;
    SetTitle(wxString::Format("%u", link_->myInfo.qid.uin));
    long style = GetWindowStyleFlag();
    // The on-top flag is set or cleared from the option each time, so unticking it takes effect
    // without a restart.
    SetWindowStyleFlag((options.flags & OPT_ALWAYS_ON_TOP) ? style | wxSTAY_ON_TOP
                                                           : style & ~wxSTAY_ON_TOP);
    FollowOwnerOnTop(*this);
    // The tray icon is always destroyed first, so clearing OPT_TRAY_ICON removes it; when created
    // it shows the online picture until showStatus changes it.
    trayIcon_.destroy();
    if (options.flags & OPT_TRAY_ICON) {
        trayIcon_.create(this, TrayBehaviour::kTrayIconId);
        wxString appName = wxFileName(wxTheApp->argv[0]).GetName();
        trayIcon_.setTip(wxString::Format("%s %u", appName, link_->myInfo.qid.uin));
        trayIcon_.setIcon(icons_.status[STATUS_ONLINE]);
    }
    desktop_->bindIdle(options);
    // Unbound before the optional rebind, so a cleared OPT_USE_HOTKEY leaves no hot key
    // registered.
    desktop_->bindHotKey(nullptr);
    if (options.flags & OPT_USE_HOTKEY) desktop_->bindHotKey(&options);
    contactList_->model().setOnlineOnly(options.flags & OPT_ONLINE_ONLY);
    desktop_->applySkin(options.skin);
}

void CZynDlg::releaseUser() {
    // The caption named the user.
    SetTitle(wxString::FromUTF8(kNoUserCaption));
    registrationHooks().unloadUser();
    desktop_->unloadUser();
    // The user's groups' sheets went with the user's session; left open, one would keep
    // the program running once the main window has gone.
    closeGroupSheets([](uint32_t) { return true; });
    // The tray icon goes now, so the next user gets a new one only through ApplyOptions.
    trayIcon_.destroy();
    // The next user's commands must not reach what this one clicked, and nothing of
    // this one's waiting messages goes on jumping or flashing.
    listClick().clear();
    // incoming_ may not exist yet if the user is released before MakeIncomingParts has run.
    if (incoming_) incoming_->queue.ForgetAll();
}

void CZynDlg::ShowStatusOnButton(const wxIcon &icon) {
    if (CButtonST *status = button(IDC_STATUS)) status->SetIcon(icon);
}

void CZynDlg::showStatus(uint32_t status) {
    // A status past STATUS_INVISIBLE is shown as offline, which keeps both the text id and the
    // icons_.status index in range; a status of 2 gives text 204 + 2 = 206.
    if (status > STATUS_INVISIBLE) status = STATUS_OFFLINE;
    if (CButtonST *statusButton = button(IDC_STATUS)) {
        SetWindowTextFromId(statusButton, kFirstStatusText + static_cast<int>(status));
        statusButton->SetIcon(icons_.status[status]);
    }
    // The tray is updated even when the status button is missing.
    trayIcon_.setIcon(icons_.status[status]);
}

void CZynDlg::showLoggingIn() {
    if (CButtonST *statusButton = button(IDC_STATUS))
        SetWindowTextFromId(statusButton, kLoggingInText);
}

// The animation frame is used as an index into the status pictures, so each frame of the login
// animation shows one of them on the button and in the tray.
void CZynDlg::showLoginFrame(int frame) {
    ShowStatusOnButton(icons_.status[frame]);
    trayIcon_.setIcon(icons_.status[frame]);
}

void CZynDlg::NotifyOnline(ZynContact &contact) {
    contactEvents_->NotifyOnline(contact);
}

void CZynDlg::ShowContactPopup(const ZynContact &contact, int textId) {
    wxString text = StringFromId(textId);
    // Each Replace changes only the first match, so the first %s gets the GBK-decoded nickname and
    // the second the uin.
    text.Replace("%s", textFromGbk(contact.nick), false);
    text.Replace("%s", wxString::Format("%u", contact.qid.uin), false);
    const wxIcon *face = theApp->GetLargeFaceIcon(contact.face, STATUS_ONLINE);
    new CNotifyWnd(face, text, ContactEventsModel::kPopupSeconds);
}

void CZynDlg::ShowPluginPopup(const Picture &icon, const std::string &text, int seconds) {
    // Kept in a member so that the pointer handed to CNotifyWnd still points at a live icon after
    // this call returns; an empty icon passes null and the popup has no picture.
    popupIcon_ = iconFromPicture(icon);
    new CNotifyWnd(popupIcon_.IsOk() ? &popupIcon_ : nullptr, textFromGbk(text), seconds);
}

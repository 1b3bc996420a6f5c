/*
 * The user's own details sheet, with four pages: basic, communication, misc and
 * password/authorisation, all filled from link_.myInfo when it is built. submit first checks that
 * no profile update is pending, then reads every page into a copy of the own record, asks about
 * plug-in settings when the password changes, disables the pages, and sends the record over the
 * UDP session while keeping it in sent_. onAck adopts the sent record but keeps the current qid
 * and status, saves it and closes. onSendError closes, or for a password change offers to send the
 * same record again.
 */
#include "ui/contacts/modify_detail_dlg.h"

#include <fstream>
#include <iterator>

#include "core/link.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/message_box.h"
#include "res/strings.h"
#include "ui/app/main_window.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/password_change_model.h"
#include "ui/widgets/owned_window.h"

namespace {

constexpr int kCaptionText = 138;
constexpr int kChangedText = 210;
constexpr int kSuccessCaption = 211;
constexpr int kPluginSettingsText = 631;
constexpr int kPasswordTimeoutText = 632;
constexpr int kProfilePendingText = 633;
constexpr int kSheetId = 5021;

// The whole file is read as bytes; a file that cannot be opened gives an empty string.
std::string fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

CModifyDetailDlg::CModifyDetailDlg(ZynLink &link)
    : PropertySheet(nullptr, kSheetId, StringFromId(kCaptionText), false,
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      ZynWindow(WINDOW_MODIFY_DETAIL, nullptr),
      link_(link),
      basic_(new CDetailBasicDlg(*this)),
      comm_(new CDetailCommDlg(*this)),
      misc_(new CDetailMiscDlg(*this)),
      auth_(new CDetailAuthDlg(*this)) {
    if (theApp) SetIcons(theApp->mainIcons);
    AddPage(basic_);
    AddPage(comm_);
    AddPage(misc_);
    AddPage(auth_);
    // The pages are filled before their windows exist; each page keeps the values until its
    // controls are built.
    loadData();
    // Not the main window's child, yet where the main window, often kept on top, leaves
    // it in sight, and above it.
    wxWindow *main = mainWindow() ? mainWindow()->GetWindow() : nullptr;
    KeepAboveOwner(*this, main);
    Start([this, main] { PlaceBesideOwner(*this, main); });
}

void CModifyDetailDlg::loadData() {
    basic_->SetUinText(link_.myInfo.qid.toString());
    for (CDetailProfilePage *page :
         {static_cast<CDetailProfilePage *>(basic_), static_cast<CDetailProfilePage *>(comm_),
          static_cast<CDetailProfilePage *>(misc_)})
        page->setData(link_.myInfo);
    auth_->setData(link_.myInfo);
}

void CModifyDetailDlg::enable(bool on) {
    for (CDetailProfilePage *page :
         {static_cast<CDetailProfilePage *>(basic_), static_cast<CDetailProfilePage *>(comm_),
          static_cast<CDetailProfilePage *>(misc_)}) {
        page->enable(on);
        // The modify buttons follow the fields, so no second request can start while one is
        // waiting for an answer.
        page->EnableModify(on);
    }
    auth_->enable(on);
    auth_->EnableModify(on);
}

bool CModifyDetailDlg::getData(ZynUser &record) {
    ContactInfo profile;
    for (CDetailProfilePage *page :
         {static_cast<CDetailProfilePage *>(basic_), static_cast<CDetailProfilePage *>(comm_),
          static_cast<CDetailProfilePage *>(misc_)}) {
        if (!page->getData(profile)) {
            // Page indexes follow AddPage order: 0 basic, 1 communication, 2 misc, 3
            // authorisation. The first page that fails is shown, and the pages after it are not
            // read.
            SetActivePage(page == basic_ ? 0 : page == comm_ ? 1 : 2);
            return false;
        }
    }
    // With save set, the authorisation page keeps the values it reads, and a password change is
    // checked against the stored password.
    if (!auth_->validate(true, link_.myInfo.passwd)) {
        SetActivePage(3);
        return false;
    }
    // profile has gathered the fields of all three profile pages before it is merged into record.
    fillOwnRecord(record, profile, auth_->auth(), auth_->passwordChange());
    return true;
}

bool CModifyDetailDlg::confirmPluginSettings() {
    // The question is asked only when the profile file's bytes may hold encrypted plug-in
    // settings; MB_DEFBUTTON2 makes No the default.
    if (!pluginSettingsMayBeEncrypted(fileBytes(link_.profile.fileName))) return true;
    return MessageBoxById(kPluginSettingsText, kCaptionText, this,
                          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void CModifyDetailDlg::submit() {
    if (ownProfilePending(dataDir())) {
        MessageBoxById(kProfilePendingText, IDS_SORRY, this, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Starting from the current record keeps the fields that no page covers.
    ZynUser record = link_.myInfo;
    if (!getData(record)) return;
    bool change = auth_->passwordChange().change;
    if (change && !confirmPluginSettings()) return;
    // Without a session the method returns after validation: nothing is sent and the pages stay
    // enabled.
    if (!link_.udpSession) return;
    enable(false);
    // sent_ is kept for onAck and for sending again after a timeout.
    sent_ = {record, change};
    seq = link_.udpSession->updateInfo(record, change);
}

void CModifyDetailDlg::onAck(uint32_t) {
    seq = 0;
    enable(true);
    // The sent record replaces myInfo, but the key and the online status are put back, because
    // status may have changed while the request was out.
    QID key = link_.myInfo.qid;
    uint32_t status = link_.myInfo.status;
    link_.myInfo = sent_.record;
    link_.myInfo.qid = key;
    link_.myInfo.status = status;
    saveUser(link_.myInfo);
    // The sheet leaves the registry before the box, as in onSendError.
    unregister();
    MessageBoxById(kChangedText, kSuccessCaption, this, MB_OK | MB_ICONINFORMATION);
    close();
}

void CModifyDetailDlg::onSendError(uint32_t) {
    seq = 0;
    // Out of the registry while the box is up, so that nothing closes the sheet under it.
    unregister();
    if (!sent_.change) {
        MessageBoxById(IDS_SERVER_TIMED_OUT, IDS_SORRY, this, MB_OK | MB_ICONSTOP);
        close();
        return;
    }
    // The change may have reached the server with only its answer lost: then neither
    // password signs in until this computer learns the new one. Sending it again
    // settles it either way.
    if (MessageBoxById(kPasswordTimeoutText, IDS_SORRY, this, MB_YESNO | MB_ICONSTOP) == IDYES &&
        link_.udpSession) {
        // The repeat sends the stored record with change true; the pages stay disabled, since
        // enable(true) is not called on this path.
        reenter();
        seq = link_.udpSession->updateInfo(sent_.record, true);
        return;
    }
    close();
}

void CModifyDetailDlg::close() {
    // The sheet ends with wxID_CANCEL whatever the outcome, success included.
    EndDialogAsShown(*this, wxID_CANCEL);
}

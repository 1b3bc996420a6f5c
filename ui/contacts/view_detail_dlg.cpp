/*
 * Shows a user's profile on a property sheet with basic, communication and miscellaneous pages,
 * plus a per-friend page when the user is a stored contact. A stored contact's pages fill at once
 * from its record, and their modify button is relabelled to ask the server again. For anyone else
 * the buttons are hidden and the server is asked once, after Start. A reply fills the pages
 * through onUserInfo, while a send error shows a time-out box and closes the sheet; seq marks the
 * one request still awaited.
 */
#include "ui/contacts/view_detail_dlg.h"

#include "core/link.h"
#include "core/udp_session.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/message_box.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/detail_custom_page.h"

namespace {

constexpr int kCaptionText = 123;
constexpr int kUpdateText = 136;
constexpr int kSheetId = 5020;

}  // namespace

CViewDetailDlg::CViewDetailDlg(ZynLink &link, const QID &qid, wxWindow *parent)
    : PropertySheet(parent, kSheetId, StringFromId(kCaptionText), false,
                    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      ZynWindow(WINDOW_VIEW_DETAIL, &qid),
      link_(link),
      contact_(link.findContact(qid)),
      basic_(new CDetailBasicDlg(*this)),
      comm_(new CDetailCommDlg(*this)),
      misc_(new CDetailMiscDlg(*this)) {
    if (theApp) SetIcons(theApp->mainIcons);
    basic_->SetUinText(qid.toString());
    AddPage(basic_);
    AddPage(comm_);
    AddPage(misc_);
    // The profile pages start disabled in both cases.
    ForProfilePages([](CDetailProfilePage &page) { page.enable(false); });
    if (contact_) {
        // Only a stored contact gets the per-friend page, as it is built from the contact's
        // record.
        custom_ = new CDetailCustomDlg(*this, *contact_);
        AddPage(custom_);
        ForProfilePages([this](CDetailProfilePage &page) {
            page.setData(*contact_);
            page.SetModifyLabel(StringFromId(kUpdateText));
        });
    } else {
        ForProfilePages([](CDetailProfilePage &page) { page.ShowButtons(false); });
    }
    Start();
    // Without a stored record, the profile can only come from the server.
    if (!contact_) requestInfo();
}

void CViewDetailDlg::ForProfilePages(const std::function<void(CDetailProfilePage &)> &action) {
    for (CDetailProfilePage *page :
         {static_cast<CDetailProfilePage *>(basic_), static_cast<CDetailProfilePage *>(comm_),
          static_cast<CDetailProfilePage *>(misc_)})
        action(*page);
}

void CViewDetailDlg::requestInfo() {
    // Without a UDP session nothing is sent, and seq and the modify buttons stay as they were.
    if (!link_.udpSession) return;
    // The sequence is kept so the reply can be told apart, and modify stays off until it comes.
    seq = link_.udpSession->getUserInfo(qid);
    ForProfilePages([](CDetailProfilePage &page) { page.EnableModify(false); });
}

void CViewDetailDlg::onUserInfo(const ContactInfo &info) {
    // No request is outstanding any more, so modify is allowed again.
    seq = 0;
    ForProfilePages([&info](CDetailProfilePage &page) {
        page.setData(info);
        page.EnableModify(true);
    });
}

void CViewDetailDlg::onSendError(uint32_t) {
    seq = 0;
    // The sheet leaves the registry first: nothing may reach it while the box is up.
    unregister();
    MessageBoxById(IDS_SERVER_TIMED_OUT, IDS_SORRY, this, MB_OK | MB_ICONSTOP);
    close();
}

void CViewDetailDlg::close() {
    EndDialogAsShown(*this, wxID_CANCEL);
}

#pragma once

#include "core/zyn_window.h"
#include "platform/gui/property_sheet.h"
#include "ui/app/waiting_windows.h"
#include "ui/contacts/detail_pages.h"

class CDetailCustomDlg;
class ZynContact;
class ZynLink;

// The details of any user: a stored contact's at once from its record, with its
// per-friend page and "更新" to ask the server again; anyone else's asked of the server
// once. It waits for at most one answer; a time-out closes it.
class CViewDetailDlg : public PropertySheet,
                       public ZynWindow,
                       public DetailWindowReplies,
                       private DetailSheet {
public:
    CViewDetailDlg(ZynLink &link, const QID &qid, wxWindow *parent);

    // Asks the server for the profile.
    void requestInfo();
    void onUserInfo(const ContactInfo &info) override;
    void onSendError(uint32_t seq) override;
    void close() override;

    ZynContact *contact() const { return contact_; }

private:
    void OnModifyCommand() override { requestInfo(); }
    void CloseSheet() override { close(); }
    void ForProfilePages(const std::function<void(CDetailProfilePage &)> &action);

    ZynLink &link_;
    ZynContact *contact_;
    CDetailBasicDlg *basic_;
    CDetailCommDlg *comm_;
    CDetailMiscDlg *misc_;
    CDetailCustomDlg *custom_ = nullptr;
};

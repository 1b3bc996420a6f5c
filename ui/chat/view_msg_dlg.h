#pragma once

#include <memory>

#include "core/zyn_window.h"
#include "ui/app/waiting_windows.h"
#include "ui/chat/view_msg_model.h"
#include "ui/widgets/my_dlg.h"

class CButtonST;
class CHistoryListBox;
class CRichEditCtrlEx;
class CSendMsgDlg;
class ZynContact;
class wxButton;
class wxStaticText;

// The unread messages of one contact, one at a time, with reply, quick reply, the
// contact's history and details.
class CViewMsgDlg : public CMyDlg, public ZynWindow, public PendingViewer {
public:
    CViewMsgDlg(ZynContact *contact, wxWindow *owner);

    // Another message of the contact was queued while the viewer is open.
    void EnableNextButton() override;
    void close() override;

private:
    wxSizer *MakeHeader();
    wxSizer *MakeButtons();
    void ShowNextMsg();
    // The contact's open send window, or a new one at the viewer's place; in front.
    CSendMsgDlg *ReplyWindow();
    void QuickReply();

    void OnReply(wxCommandEvent &event);
    void OnQuickReply(wxCommandEvent &event);
    void OnQuickReplyMenu(wxCommandEvent &event);
    void OnHistory(wxCommandEvent &event);
    void OnNext(wxCommandEvent &event);
    void OnFace(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

    ZynContact *contact;
    ViewMsgModel model_;
    CRichEditCtrlEx *body_;
    CHistoryListBox *history_;
    CButtonST *face_;
    wxStaticText *date_;
    wxStaticText *time_;
    wxButton *next_;
    wxButton *quickMenu_;
    bool historyShown = false;
};

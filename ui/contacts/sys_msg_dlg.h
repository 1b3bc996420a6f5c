#pragma once

#include <wx/timer.h>

#include <memory>

#include "core/zyn_window.h"
#include "ui/app/waiting_windows.h"
#include "ui/contacts/contact_requests.h"
#include "ui/contacts/sys_msg_model.h"
#include "ui/widgets/my_dlg.h"

class CButtonST;
class CRichEditCtrlEx;
class GbkLimitedText;
class ZynMsg;
class wxButton;
class wxSizer;
class wxStaticBoxSizer;
class wxStaticText;

// One system message with its answers (WINDOW_SYS_MSG, keyed by the sender), or adding
// a user as a friend (WINDOW_ADD_FRIEND, keyed by the user), with the authorisation
// request the user may ask for. Modeless; it deletes itself when closed.
class CSysMsgDlg : public CMyDlg, public ZynWindow, public AddFriendReplies {
public:
    // Shows a copy of msg.
    CSysMsgDlg(const ZynMsg &msg, wxWindow *owner);
    // Add-friend mode: the add request goes out at once.
    CSysMsgDlg(const QID &qid, wxWindow *owner);
    ~CSysMsgDlg() override;

    void OnAddFriendReply(uint8_t result) override;
    void onAck(uint32_t seq) override;
    void onSendError(uint32_t seq) override;
    void close() override;

    // One step of the waiting animation (timer 1001).
    void OnTimer(wxTimerEvent &event);

private:
    CSysMsgDlg(const QID &qid, std::unique_ptr<ZynMsg> msg, wxWindow *owner);
    wxSizer *MakeHeader();
    wxSizer *MakeButtons();
    wxSizer *MakeRequestArea();
    void ShowFace(int face);
    void ShowBody();
    // Shows what the model holds now.
    void Refresh();
    // Keeps a typed refusal reason within what the message can carry.
    void LimitReason(wxCommandEvent &event);

    void OnAccept(wxCommandEvent &event);
    void OnRefuse(wxCommandEvent &event);
    void OnAdd(wxCommandEvent &event);
    void OnSendRequest(wxCommandEvent &event);
    void OnFace(wxCommandEvent &event);
    void OnClose(wxCommandEvent &event);

    std::unique_ptr<ZynMsg> msg_;
    LinkContactRequests requests_;
    std::unique_ptr<SysMsgModel> model_;
    wxStaticText *nick_ = nullptr;
    CButtonST *face_ = nullptr;
    CRichEditCtrlEx *body_ = nullptr;
    wxButton *accept_ = nullptr;
    wxButton *refuse_ = nullptr;
    wxButton *add_ = nullptr;
    GbkLimitedText *note_ = nullptr;
    wxStaticBoxSizer *requestArea_ = nullptr;
    wxTimer timer_;
    int shownBody_ = 0;
    bool requestAreaShown_ = true;
    wxString acceptedReason_;
    bool limitingReason_ = false;
};

#pragma once

#include <wx/timer.h>

#include <functional>

#include "core/zyn_window.h"
#include "ui/contacts/contact_requests.h"
#include "ui/contacts/del_friend_model.h"
#include "ui/widgets/my_dlg.h"

class CButtonST;
class wxButton;
class wxSizer;
class wxTextCtrl;

// Called with the friend's key when the server acknowledges a removal whose dialog the
// user had already left: the friend is gone at the server, and the caller finishes the
// delete on this side then.
using LateFriendRemoval = std::function<void(const QID &)>;

// Asks the server to remove a friend and waits for its answer with a busy face. Modal:
// it ends with wxID_OK once the server acknowledged the removal, with wxID_CANCEL when
// the user leaves; a request still waiting then goes on without the dialog and reports
// a late acknowledgement to lateRemoval.
class CDelFriendDlg : public CMyDlg, public ZynWindow {
public:
    CDelFriendDlg(const QID &qid, wxWindow *owner, LateFriendRemoval lateRemoval);

    void OnDelete(wxCommandEvent &event);
    // One step of the busy face (timer 1001).
    void OnTimer(wxTimerEvent &event);
    void OnDetails(wxCommandEvent &event);

    void onAck(uint32_t seq) override;
    void onSendError(uint32_t seq) override;
    void close() override;

private:
    wxSizer *MakeHeader();
    void Refresh();
    void OnBack(wxCommandEvent &event);

    LinkContactRequests requests_;
    DelFriendModel model_;
    LateFriendRemoval lateRemoval_;
    CButtonST *face_ = nullptr;
    wxTextCtrl *body_ = nullptr;
    wxButton *delete_ = nullptr;
    wxTimer timer_;
};

// Runs the delete-friend dialog for qid over owner; true when the server removed the
// friend while it ran.
bool RunDelFriendDlg(const QID &qid, wxWindow *owner, LateFriendRemoval lateRemoval);
